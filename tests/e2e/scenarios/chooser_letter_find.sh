# In the list chooser, Space held with a letter goes to the next name whose reading starts with
# that letter, as the main window's list finds its items: a full-width name by its own letter and
# a kana name by the romaji initial of its reading, besides plain names.
pace 20
first_start
names=$WORK/names
mkdir -p "$names"
for name in apple.txt Mango.txt Ｚｅｂｒａ.txt かばん.txt; do
  : > "$names/$name"
done
ini_set Config CurrentPath "$names"
japanese
start_again
key End;    expect "フェルレーンの終了"
key 5;      expect "設定"
key Return; expect "設定"
key 1;      expect "全般の設定"
key Return; expect "全般の設定"
key 4;      expect "ファイルを開くプログラム"
key Return; expect "テキストを開くプログラムのパスを入力してください"
key Tab;    expect "参照"
key space;  expect "現在のフォルダーは"
# Space+letter: Space goes down, the letter is pressed and let go, then Space comes up.
find_by_letter() { listened; mark; xdotool keydown space key "$1" keyup space; }
find_by_letter m; expect "Mango.txt"
find_by_letter z; expect "Ｚｅｂｒａ.txt"
find_by_letter k; expect "かばん.txt"
find_by_letter a; expect "apple.txt"
