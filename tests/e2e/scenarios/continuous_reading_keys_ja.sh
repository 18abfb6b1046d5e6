# Limit: 240 s
# Keys pressed during continuous reading (A) in the Japanese interface, heard at a listener's
# pace (English lines and links are said in the second language, line types 100 and 101): Esc stops it and says so; Tab names the next link and reading goes on to the end of the
# run; Enter on the link Tab named follows it (the fixture server is asked for that page) and
# continuous reading ends there; Left comes back to the text.
pace 40
first_start
search_harbour_ja
key a;      hear 0 "連続読み上げを始めます。"
may_be_cut hear 0 "1件目、残り2件です。 "
mark; xdotool key Escape
expect "連続読み上げを終わります。"
listened; xdotool key Escape; hear 0 "検索結果。"
not_heard "2件目"
key a;      hear 0 "連続読み上げを始めます。"
hear 0 "2件目、残り1件です。 "
hear 0 "Tide tables"
expect "High water at noon."
may_be_cut hear 0 "3件目、これが最後の項目です。 "
mark; xdotool key Tab
expect "〈Net making〉"
hear 100 " is taught there."
hear 100 "The fish market opens at nine."
hear 101 "〈Market days〉"
hear 100 "The keeper lights the lamp at dusk."
hear 0 "これ以上読むものはありません。"
key ctrl+r; hear 0 "未読にしました。"
key a;      hear 0 "連続読み上げを始めます。"
follow_link_while_reading "3件目、これが最後の項目です。 " "〈Net making〉" /doc/nets.html
expect "ウェブページ"
expect "Net making"
expect "Nets are knotted by hand from hemp twine."
expect "A good net lasts three seasons."
hear 0 "本文の終わりです。"
key Left;   hear 0 "最初のページから戻りました。*"
key Escape; hear 0 "検索結果。"
never_requested /doc/gone.html
[ "$(grep -c $'\tこれ以上読むものはありません。$' "$LOG")" = 1 ] || fail "continuous reading went on after the link"
key q
expect_exit 0
