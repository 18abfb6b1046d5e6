# Steps for the scenarios of continuous reading (A).

# The interface's words these steps listen for (captions 239, 32, 34, 302 and 318, and the
# result list's name).
allread_words() {
  case ${LANG:-} in
    ja*) OPENING="ページを開きます。" READING_ON="読み上げを再開します。" END_OF_TEXT="本文の終わりです。"
         MARKED_UNREAD="未読にしました。" ALLREAD_STARTS="連続読み上げを始めます。"
         RESULT_LIST="検索結果。" ;;
    *)   OPENING="Opening the page." READING_ON="Reading on." END_OF_TEXT="End of text."
         MARKED_UNREAD="Marked as unread." ALLREAD_STARTS="Continuous reading starts."
         RESULT_LIST="Search results." ;;
  esac
}

# follow_link_while_reading PREFIX LINK TARGET: continuous reading runs and is about to open its
# last unread result, whose announcement holds PREFIX. Tab, pressed as that is said, names the
# text's first link LINK, and Enter, pressed as soon as LINK is heard (while the voice still says
# it), follows it: the fixture server is asked for TARGET. A machine too slow to press Enter
# before LINK was said through hears reading go on instead ("Reading on."); the result is then
# marked unread again (Ctrl+R in the list) for another try, at most five in all. Enter following
# another link fails at once.
follow_link_while_reading() {
  local prefix=$1 link=$2 target=$3 try line
  allread_words
  for try in 1 2 3 4 5; do
    may_be_cut expect "$prefix"
    mark; xdotool key Tab
    may_be_cut expect "$link"
    xdotool key Return
    while :; do
      line=$(next_line) || exit 1
      MARK=$(next_text_line)
      case $line in
        "$OPENING") expect_request "$target"; return 0 ;;
        "$READING_ON") break ;;
      esac
    done
    # Missed: back to the list, the result unread again, and continuous reading once more.
    may_be_cut expect "$END_OF_TEXT"
    key Escape; expect "$RESULT_LIST"
    key ctrl+r; expect "$MARKED_UNREAD"
    key a;      expect "$ALLREAD_STARTS"
  done
  fail "Enter, pressed while \"$link\" was said, never followed it in five tries"
}
