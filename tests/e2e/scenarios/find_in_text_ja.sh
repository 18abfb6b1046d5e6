# Limit: 240 s
# The find in an open text in the Japanese interface, heard at a listener's pace: a Latin key
# goes through C/Migemo and finds the English lines that hold it; Down walks the hits; a key
# found nowhere says so; Enter on a hit reads on from that line to the end.
pace 20
[ -f /usr/share/cmigemo/cp932/migemo-dict ] || { echo "SKIP: cmigemo-common is not installed"; exit 77; }
first_start
search_harbour_ja
key End;    expect "Harbour guide"
key Return; expect "本文の終わりです。"
key Home;   expect "Harbour guide"
key slash;  hear 0 "検索"
listened; mark; xdotool type the; may_be_cut expect "ｲｰ"
key Return; expect "5件見つかりました"
key Down;   expect "The harbour opens at dawn."
key Down;   expect "Nets are mended on the quay."
key Return; hear 0 "読み上げを再開します。"
hear 100 "Nets are mended on the quay."
hear 101 "〈Net making〉"
hear 100 " is taught there."
hear 100 "The fish market opens at nine."
hear 101 "〈Market days〉"
hear 100 "The keeper lights the lamp at dusk."
hear 0 "本文の終わりです。"
key Home;   expect "Harbour guide"
key slash;  hear 0 "検索"
listened; mark; xdotool type zzz; may_be_cut expect "ｾﾞｯﾄ"
key Return; expect "見つかりません"
key Down;   expect "The harbour opens at dawn."
key q
expect_exit 0
