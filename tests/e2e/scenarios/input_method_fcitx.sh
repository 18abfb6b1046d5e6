# Japanese input through fcitx5 with anthy, the other input framework: switching the method on
# and off and changing its mode in the box are spoken as with ibus, and nothing else is: neither
# the mode a new box's context starts with, nor the key-up of Ctrl+Space that fcitx5 lets
# through. Skips where fcitx5 cannot start.
# Limit: 300 s
address_box_with_input_method start_fcitx5 ctrl+space
ADDRESS_PROMPT="ウェブページのアドレス、ウェブページのアドレスを入力してください"
# Ctrl+comma steps anthy to katakana: the new mode is spoken.
key ctrl+comma; expect "ｾﾞﾝｶｸ ｶﾀｶﾅ"
key ctrl+space; expect "日本語入力オフ"
key ctrl+space; expect "日本語入力オン"
# The box is left with the method on and opened again: its prompt is heard whole.
key Escape;     expect "キャンセルしました"
key u;          expect "ウェブページのアドレスを入力してください"
prompt=$MARK
fcitx5_switch_on ctrl+space
nothing_said_before_mark "$prompt" "the prompt"
# anthy keeps its mode from box to box: the next one is half-width katakana.
key ctrl+comma; expect "ﾊﾝｶｸ ｶﾀｶﾅ"
key ctrl+space; expect "日本語入力オフ"
key Escape;     expect "キャンセルしました"
key q
expect_exit 0
heard_only "フェルレーン ようこそ。" "$ADDRESS_PROMPT" 日本語入力オン "ｾﾞﾝｶｸ ｶﾀｶﾅ ﾛｰﾏｼﾞﾆｭｳﾘｮｸ" 日本語入力オフ 日本語入力オン \
  キャンセルしました。 "$ADDRESS_PROMPT" 日本語入力オン "ﾊﾝｶｸ ｶﾀｶﾅ ﾛｰﾏｼﾞﾆｭｳﾘｮｸ" 日本語入力オフ キャンセルしました。 \
  フェルレーンを終了します。
