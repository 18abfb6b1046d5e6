# The action menu of the Japanese interface names each entry's key in Japanese, after the
# entry's number with the two-space gap ("1  開く(右)"), so the Japanese voice says all of it.
first_start
japanese_interface
start
expect "ようこそ"
key Alt_L;  hear 0 "*使えるアクションは*個です。"
key Down;   hear 0 "1  *(右)"
key Escape
key q
expect_exit 0
