# Beside a running screen reader the program offers, once, to silence Orca in its own windows
# through Orca's setting for the program: yes writes it keeping the other settings there, no
# writes nothing, and neither answer is asked again.
private_session_bus
fake_screen_reader_status true
ORCA_FILE=$XDG_DATA_HOME/orca/app-settings/ferlane.conf
mkdir -p "$(dirname "$ORCA_FILE")"
printf '%s\n' '{"profiles": {"default": {"general": {"enableEchoByWord": true}, "keybindings": {}}}}' > "$ORCA_FILE"

# First start: the wizard, then the offer, spoken with its question; yes.
start
expect "Welcome page"
key Escape
expect "Orca is running and reads Ferlane's windows too"
grep -qF "Y turns it off; N or Enter leaves it on. To undo it later, press Ctrl+Orca+Space in Ferlane." "$LOG" ||
  fail "the offer does not name its keys and how to undo it"
key y
expect "Orca's speech is off in Ferlane's windows. To hear Orca here again, press Ctrl+Orca+Space in Ferlane and turn speech back on. Ferlane"
key q
expect "Goodbye"
expect_exit 0
grep -q '"enableSpeech": false' "$ORCA_FILE" || fail "Orca's setting holds no speech off: $(cat "$ORCA_FILE")"
grep -q '"enableEchoByWord": true' "$ORCA_FILE" || fail "Orca's other setting was lost: $(cat "$ORCA_FILE")"
[ "$(ini_value Config OrcaSpeechOffer)" = yes ] || fail "the answer was not kept"

# The next start welcomes at once; debug.log names what was found.
set_option DebugMode 1
start
expect "Welcome"
expect_debug "screen reader: org.a11y.Status.ScreenReaderEnabled true, no Orca process"
grep -q "Turn Orca's speech off" "$LOG" && fail "the offer came again after yes"
key q
expect_exit 0

# Asked again only once the answer is forgotten and Orca's setting is gone; no writes nothing.
rm -f "$ORCA_FILE"
sed -i '/^OrcaSpeechOffer=/d' "$INI"
start
expect "Turn Orca's speech off in Ferlane's windows only?"
key n
expect "Orca's settings are left as they are. To silence Orca in Ferlane later, press Ctrl+Orca+Space in Ferlane and turn speech off. Ferlane"
key q
expect_exit 0
[ -e "$ORCA_FILE" ] && fail "no wrote Orca's setting: $(cat "$ORCA_FILE")"
[ "$(ini_value Config OrcaSpeechOffer)" = no ] || fail "the answer no was not kept"
start
expect "Welcome"
grep -q "Turn Orca's speech off" "$LOG" && fail "the offer came again after no"
key q
expect_exit 0

# In Japanese the offer is spoken in Japanese.
sed -i '/^OrcaSpeechOffer=/d' "$INI"
LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 start
expect "フェルレーンの画面でだけOrcaの読み上げを止めますか。"
key Escape
expect "Orcaの設定はそのままです。"
key q
expect_exit 0
