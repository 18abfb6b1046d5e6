# Joined texts read as sentences: a setting's menu names the stored value without doubled
# separators, and a paragraph jump counts the sentences it passed, one or many, either way.
first_start
open_item_numbers_setting
hear 0 "Item numbers. Now set to Always."
key q
expect_exit 0
serve_fixtures
open_harbour_guide
key Home;        hear 0 "Harbour guide"
key space;       hear 0 "skipped 1 sentence, The harbour opens at dawn."
key space;       hear 0 "skipped 3 sentences, Nets are mended on the quay."
key shift+space; hear 0 "back 3 sentences, The harbour opens at dawn."
key shift+space; hear 0 "back 2 sentences, Harbour guide"
key q
expect_exit 0
