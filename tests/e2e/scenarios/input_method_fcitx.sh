# Japanese input through fcitx5 with anthy, the other input framework: switching the method on
# and off and changing its mode are spoken as with ibus, and a box opened again after it was left
# with the method on hears its prompt whole. Skips where fcitx5 cannot start.
# Limit: 300 s
address_box_with_input_method start_fcitx5 ctrl+space
# Ctrl+comma steps anthy to katakana: the new mode is spoken.
key ctrl+comma; expect "ｾﾞﾝｶｸ ｶﾀｶﾅ"
key ctrl+space; expect "日本語入力オフ"
key ctrl+space; expect "日本語入力オン"
key Escape;     expect "キャンセルしました"
key u;          expect "ウェブページのアドレスを入力してください"
prompt=$MARK
key ctrl+space; expect "日本語入力オン"
nothing_said_before_mark "$prompt" "the prompt"
key ctrl+space; expect "日本語入力オフ"
key Escape;     expect "キャンセルしました"
key q
expect_exit 0
