# English text in a box of the Japanese interface: Ctrl+Right and Ctrl+Left move by words and
# name each, as in the English interface, never stopping at the blanks between them.
# Limit: 240 s
pace 10
first_start
japanese_interface
start
expect "ようこそ"
key u;           expect "ウェブページのアドレスを入力してください"
# Ctrl+1 reads the text back in the Japanese way, each blank named.
listened; mark; xdotool type --delay 30 -- "harbour guide at dawn"
key ctrl+1;      expect "harbour"
walk_words "行頭" "行末"
key Escape;      expect "しました"
key q
expect_exit 0
