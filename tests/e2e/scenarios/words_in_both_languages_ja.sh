# A Japanese user walks the first-run wizard, the Orca offer, a refused module's message in debug
# mode, every site's search dialog, a search that finds nothing and every menu: no English is
# heard but names (programs, sites, keys, fonts, the module file's own words), and a message is
# heard apart from what follows it.
# Limit: 420 s
japanese_interface
WALK_LANG=ja
# Names said in Latin letters besides those of the modules and fonts: screen readers, keys, the
# Favorites folder of the web browser.
WALK_NAMES="Orca Ctrl Shift Alt Windows Space Enter Y N OK NVDA PC-Talker 95Reader FocusTalk Catwalk xpNavo Favorites"
WALK_SAID=("完了ボタンで設定を終えます。" "\(1件\)" "見つかりませんでした。別の言葉で探してください、検索サイト。"
           "メイン音声。現在の設定は音量 [0-9]+、速さ [0-9]+、高さ [0-9]+です。")
words_walk
