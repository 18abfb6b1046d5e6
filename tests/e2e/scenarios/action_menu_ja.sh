# The action menu of the Japanese interface names each entry's key in Japanese, after the
# entry's number with the two-space gap, so the Japanese voice says all of it: the narrowing
# find's key is "スラッシュ", never the English "Slash".
first_start
japanese_interface
start
expect "ようこそ"
key Alt_L;  hear 0 "*使えるアクションは*個です。"
key Down;   hear 0 "1  ヘルプ(F1)"
key Down;   hear 0 "2  絞り込み検索(スラッシュ)"
key Escape
key q
expect_exit 0
