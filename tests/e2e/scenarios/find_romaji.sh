# In the Japanese interface a romaji key of the find goes through C/Migemo with the system's
# dictionary (cmigemo-common): "kensaku" finds the menu items written 検索, and Enter on a
# found item opens it.
pace 20
[ -f /usr/share/cmigemo/cp932/migemo-dict ] || { echo "SKIP: cmigemo-common is not installed"; exit 77; }
first_start
japanese
start_again
key slash;    hear 0 "検索"
mark; xdotool type kensaku; expect "ﾕｰ"
key Return;   expect "2件見つかりました"
key Down;     expect "検索サイト"
key Down;     expect "新しい検索モジュールのダウンロード"
key Up;       expect "検索サイト"
key Return;   expect "検索サイト。"
key q
expect_exit 0
