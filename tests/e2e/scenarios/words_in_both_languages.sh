# An English and a Japanese user walk the first-run wizard, the Orca offer, the top menu, the
# site bookmarks, every settings menu, the search dialog of every shipped module and a broken
# module in debug mode: each hears only their own language (names aside), a count in its
# number, and a message heard apart from the place that follows it.
# Limit: 300 s

# A search module without Hit=, which the module check refuses; debug mode says why.
broken_module() {
  sed -e "s/@PORT@/1/g" -e '/^Hit=/d' -e 's/^Name=.*/Name=Broken/' "$FIXTURES/fl_e2e.pr1" > "$FERLANE_HOME/fl_broken.pr1"
}

# walk TEXT... : one interface, from its first start on; the texts are its language's:
#  1 wizard's last page, 2 the Orca offer, 3 its answer no, 4 the welcome, 5 the bookmark
#  folder's count, 6 the module check's message, 7 a module's search field, 8 cancelled,
#  9 the main voice with its three values named; T_TOP and T_SETTINGS are the top menu's and
#  the settings menu's names. Every text heard is gathered in $HEARD.
HEARD=$WORK/heard.log
walk() {
  start
  hear 0 "*"
  key Return; hear 0 "*"
  key Return; hear 0 "*"
  key Return; expect "$1"
  key Return; expect "$2"
  key Return; expect "$3"
  # The site bookmarks: the folder counts its one bookmark.
  key b;      hear 0 "*"
  key Home;   expect "$5"
  key q
  expect_exit 0
  grep -aP "^[0-9]+\t" "$LOG" >> "$HEARD"
  set_option DebugMode 1
  broken_module
  # The refused module's reason is spoken in a message box at the start.
  start
  expect "$6"
  key Return; expect "$4"
  # The top menu, entry by entry.
  key Home;   hear 0 "1  *"
  for n in 2 3 4 5 6 7 8 9 10; do
    key Down; expect "$n  "
  done
  # Search sites: each shipped module's search dialog.
  key Home;   hear 0 "1  *"
  key Return; hear 0 "*"
  for n in 1 2 3; do
    key $n;     expect "$n  "
    key Return; expect "$7"
    key Escape; expect "$8"
  done
  key Left;   expect "$T_TOP"
  # Every settings menu, entry by entry; the main voice names its three values.
  key Home;   hear 0 "1  *"
  key 5;      expect "5  "
  key Return; expect "$T_SETTINGS"
  for n in 1 2 3 4 5 6; do
    key $n;     expect "$n  "
    key Return; hear 0 "*"
    key Down;   hear 0 "1  *"
    # Down through the entries the menu shows until it wraps to its first one.
    k=1
    while key Down && hear 0 "*" && line=$(sed -n "${MARK}p" "$LOG") && [[ $line != $'0\t1  '* ]]; do
      k=$((k + 1))
      [[ $line == $'0\t'"$k  "* ]] || fail "settings menu $n: entry $k was not heard but \"${line#*$'\t'}\""
    done
    key Left;   expect "$T_SETTINGS"
  done
  key 2;      expect "2  "
  key Return; hear 0 "*"
  key 2;      expect "2  "
  key Return; expect "$9"
  key q
  expect_exit 0
  grep -aP "^[0-9]+\t" "$LOG" >> "$HEARD"
  # No "(1 items)", "1 scraps" or a message run into its place without a pause.
  if grep -nE '\b1 (items|scraps|folders|lines|links|hits)\b|found [A-Z]|failed [A-Z]' "$HEARD"; then
    fail "a count or a join reads wrong"
  fi
}

private_session_bus
fake_screen_reader_status true

T_TOP="Top menu" T_SETTINGS="Settings."
walk "The Finish button ends the set-up. Now set to Black text on white, normal size." \
  "Turn Orca's speech off in Ferlane's windows only? Y turns it off; N or Enter leaves it on." \
  "Orca's settings are left as they are." "Ferlane Welcome" "(1 item)" \
  "Message, The module Broken, Result section: Hit is missing." "Search words" "Cancelled." \
  "Main voice. Now set to Volume 5, Speed 5, Pitch 5."
if grep -nP '[\x{3040}-\x{30ff}\x{3400}-\x{9fff}\x{ff01}-\x{ff9f}]' "$HEARD"; then
  fail "Japanese was spoken in the English interface"
fi

# The Japanese interface from a fresh program folder: no English but names.
rm -rf "$FERLANE_HOME" "$XDG_CONFIG_HOME"
mkdir -p "$FERLANE_HOME"
japanese_interface
: > "$HEARD"
T_TOP="トップメニュー" T_SETTINGS="設定"
walk "完了ボタンで設定を終えます。" \
  "フェルレーンの画面でだけOrcaの読み上げを止めますか。" \
  "Orcaの設定はそのままです。" "ようこそ" "(1件)" \
  "Brokenモジュールの" "検索語" "キャンセルしました。" \
  "メイン音声。現在の設定は音量 5、速さ 5、高さ 5です。"
# Names of programs, sites, keys and the module file's keywords are the only Latin words.
names='Orca|Ctrl|Space|Enter|Y|N|OK|Google|Wikipedia|DuckDuckGo|Broken|Input|Result|Hit|URL|NVDA|PC-Talker|95Reader|FocusTalk|Catwalk|xpNavo|Recording|voice|Japanese|English|F[0-9]+'
if sed -E "s/\b($names)\b//g" "$HEARD" | grep -nE '[A-Za-z]{2,}'; then
  fail "English was spoken in the Japanese interface"
fi
