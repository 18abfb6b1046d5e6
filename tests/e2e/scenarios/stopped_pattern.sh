# A search module whose hit pattern runs out of its work budget on a long result page (every
# one of 2,000 "<li>" makes "<li>(.|\n)*</ol>" scan to the page's end and back, and the list is
# never closed) fails with the module error in the interface language, never as a search that
# found nothing ("The search failed"), and debug.log names the rule and the pattern.
# Limit: 240 s
first_start
set_option DebugMode 1
mkdir -p "$WORK/runaway"
{
  printf '<html><head><title>Harbour list</title></head><body>\n<ol class="hits">\n'
  for i in $(seq 2000); do
    printf '<li><a href="/hit/%d.html">Harbour hit %d</a> a quay of the old port\n' "$i" "$i"
  done
  printf '</body></html>\n'
} > "$WORK/runaway/list.html"
serve_folder "$WORK/runaway"
hit='<li>(.|\n)*</ol>'
stall_module fl_runaway.pr1 "Runaway harbour" "http://127.0.0.1:$FOLDER_PORT/list.html?q=" "$hit"
search_named_site "Runaway harbour" harbour
expect "The search was stopped: a pattern of this search module took too much work on the page."
expect_debug "module Runaway harbour, [Result] Hit: the pattern \"$hit\" stopped at its work limit"
never_said "Nothing was found" "The search failed"
key q
expect_exit 0

# The same in Japanese.
japanese_interface
start
expect "ようこそ"
key Down;   expect "検索サイト"
key Return; expect "検索サイト"
choose_site "Runaway harbour" harbour "ｱｰﾙ"
expect "検索を中止しました。この検索モジュールのパターンが、ページの処理の上限に達しました。"
never_said "検索できませんでした"
key q
expect_exit 0
