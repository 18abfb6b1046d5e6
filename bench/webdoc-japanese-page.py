#!/usr/bin/env python3
"""Writes a generated Japanese page in Shift_JIS without a charset declaration: headlines,
sentences ending in "。" and links. Usage: webdoc-japanese-page.py OUTPUT SIZE_BYTES"""
import random
import sys

out, size = sys.argv[1], int(sys.argv[2])
rnd = random.Random(20261217)
words = "検索 結果 本文 音声 読み上げ ページ リンク 見出し 段落 文書 日本語 の を に は が で と".split()
parts = [b"<html><head><title>\x93\xfa\x96\x7b\x8c\xea</title></head><body>\n"]
length = len(parts[0])
n = 0
while length < size:
    n += 1
    text = "".join(rnd.choice(words) for _ in range(rnd.randint(10, 40))) + "。"
    block = ('<h3>見出し%d</h3>\n<p>%s<a href="/p/%d.html">リンク%d</a>、%s</p>\n'
             % (n, text, n, n, text)).encode("cp932")
    parts.append(block)
    length += len(block)
parts.append(b"</body></html>\n")
open(out, "wb").write(b"".join(parts))
