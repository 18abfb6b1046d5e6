# With a real input method (ibus with anthy), a text box's prompt is heard whole every time the
# box opens: the mode the engine remembers from the box before (left with the method on),
# reported as the new box's input context starts, and the program's own close as the box comes
# up are taken in without a word; switching the method on in the box is told.
# Limit: 300 s
address_box_with_input_method start_input_method ctrl+j
# The box is left with the method on, three times over.
for round in 1 2 3; do
  key Escape; expect "キャンセルしました"
  key u;      expect "ウェブページのアドレスを入力してください"
  prompt=$MARK
  # The program closed the method as the box came up: Ctrl+J opens it, and that is the first
  # word after the prompt.
  key ctrl+j; expect "日本語入力オン"
  nothing_said_before_mark "$prompt" "the prompt of box $round"
done
key ctrl+j; hear 300 "日本語入力オフ"
key Escape; expect "キャンセルしました"
key q
expect_exit 0
