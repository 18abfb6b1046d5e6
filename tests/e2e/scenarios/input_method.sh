# A Japanese word typed through a real input method (ibus with anthy) in the address box: the
# reading is heard while it is composed, the conversion and the committed word are heard,
# switching the method on and off and changing its mode are spoken, and full-width and
# half-width spaces sound different. anthy starts from nothing learnt, whatever the machine's
# user has typed.
# Limit: 300 s
address_box_with_input_method start_input_method ctrl+j
# Each kana is read as it is composed (the readings are half-width katakana).
ime_key n i;  expect "ﾆ"
ime_key h o;  expect "ﾎ"
ime_key n g o; expect "ｺﾞ"
# The converted clause is read character by character (its detailed reading).
key space;    expect "ﾆﾁ|"
key Return;   expect "日本語"
key ctrl+1;   hear 0 "日本語"
# A full-width space (Space) and a half-width one (Shift+Space) are told apart: the first in the
# plain voice, the second in the voice of half-width characters.
key space;       hear 0 "ｷｺﾞｰｽﾍﾟｰｽ"
key shift+space; hear 1 "ｷｺﾞｰｽﾍﾟｰｽ"
# Ctrl+comma steps anthy to katakana: the new mode is spoken.
key ctrl+comma; expect "ｾﾞﾝｶｸ ｶﾀｶﾅ"
key ctrl+j;   expect "日本語入力オフ"
key Escape;   expect "キャンセルしました"
key q
expect_exit 0
# anthy kept what it learnt in the scenario's own home, not in the machine user's.
[ -d "$IME_HOME/.anthy" ] || fail "anthy kept no state in the scenario's own home ($IME_HOME)"
