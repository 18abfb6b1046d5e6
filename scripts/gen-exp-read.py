#!/usr/bin/env python3
"""Writes the detailed-reading tables data/lang/ja/exp_read.ja, exp_read2.ja, exp_read3.ja and
data/lang/en/exp_read.en (UTF-8; staging turns them into CP932).

Also writes speech/KanjiTable.cpp, the readings the voices fall back on for a kanji MeCab does not
know and the standard forms of variant kanji.

Run by hand when the tables are to change, never by the build:
    scripts/gen-exp-read.py [--kanjidic FILE] [--ipadic DIR] [--unihan DIR] [--out DATA_DIR]
                            [--speech SPEECH_DIR]

The kanji table comes from Debian's dictionary packages: kanjidic gives each kanji's readings
and frequency, the IPA dictionary of MeCab (mecab-ipadic) a common word that shows the kanji,
so that a kanji reads as "<word>ノ<reading>". Everything else is written out below.
"""
import argparse
import csv
import os
import sys

# --- kana ------------------------------------------------------------------------------------

HALF = {}
_full = "ァアィイゥウェエォオカキクケコサシスセソタチッツテトナニヌネノハヒフヘホマミムメモャヤュユョヨラリルレロワヲンー・「」、。゛゜"
_half = "ｧｱｨｲｩｳｪｴｫｵｶｷｸｹｺｻｼｽｾｿﾀﾁｯﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓｬﾔｭﾕｮﾖﾗﾘﾙﾚﾛﾜｦﾝｰ･｢｣､｡ﾞﾟ"
for f, h in zip(_full, _half):
    HALF[f] = h
for f, base in zip("ガギグゲゴザジズゼゾダヂヅデドバビブベボ", "カキクケコサシスセソタチツテトハヒフヘホ"):
    HALF[f] = HALF[base] + "ﾞ"
for f, base in zip("パピプペポ", "ハヒフヘホ"):
    HALF[f] = HALF[base] + "ﾟ"
HALF["ヴ"] = "ｳﾞ"
HALF["ヮ"] = "ﾜ"
HALF["ヰ"] = "ｲ"
HALF["ヱ"] = "ｴ"
HALF["ヵ"] = "ｶ"
HALF["ヶ"] = "ｹ"


def kata(text):
    """Hiragana to katakana."""
    return "".join(chr(ord(c) + 0x60) if "\u3041" <= c <= "\u3096" else c for c in text)


def half(text):
    """Full-width katakana (and hiragana) to the half-width katakana the speech engines get."""
    out = []
    for c in kata(text):
        out.append(HALF.get(c, c))
    return "".join(out)


# The Japanese phonetic alphabet: each kana named by a word that starts with it.
KANA_WORDS = {
    "ア": "アサヒ", "イ": "イロハ", "ウ": "ウエノ", "エ": "エイゴ", "オ": "オオサカ",
    "カ": "カワセ", "キ": "キッテ", "ク": "クラブ", "ケ": "ケシキ", "コ": "コドモ",
    "サ": "サクラ", "シ": "シンブン", "ス": "スズメ", "セ": "セカイ", "ソ": "ソロバン",
    "タ": "タバコ", "チ": "チドリ", "ツ": "ツルカメ", "テ": "テガミ", "ト": "トウキョウ",
    "ナ": "ナゴヤ", "ニ": "ニッポン", "ヌ": "ヌマヅ", "ネ": "ネズミ", "ノ": "ノハラ",
    "ハ": "ハガキ", "ヒ": "ヒコウキ", "フ": "フジサン", "ヘ": "ヘイワ", "ホ": "ホケン",
    "マ": "マッチ", "ミ": "ミカサ", "ム": "ムセン", "メ": "メイジ", "モ": "モミジ",
    "ヤ": "ヤマト", "ユ": "ユミヤ", "ヨ": "ヨシノ", "ラ": "ラジオ", "リ": "リンゴ",
    "ル": "ルスイ", "レ": "レンゲ", "ロ": "ローマ", "ワ": "ワラビ", "ヰ": "イド",
    "ヱ": "カギノアルエ", "ヲ": "オワリ", "ン": "オシマイ",
}
VOICED = {"ガ": "カ", "ギ": "キ", "グ": "ク", "ゲ": "ケ", "ゴ": "コ", "ザ": "サ", "ジ": "シ", "ズ": "ス",
          "ゼ": "セ", "ゾ": "ソ", "ダ": "タ", "ヂ": "チ", "ヅ": "ツ", "デ": "テ", "ド": "ト", "バ": "ハ",
          "ビ": "ヒ", "ブ": "フ", "ベ": "ヘ", "ボ": "ホ", "ヴ": "ウ"}
SEMI = {"パ": "ハ", "ピ": "ヒ", "プ": "フ", "ペ": "ヘ", "ポ": "ホ"}
SMALL = {"ァ": "ア", "ィ": "イ", "ゥ": "ウ", "ェ": "エ", "ォ": "オ", "ッ": "ツ", "ャ": "ヤ", "ュ": "ユ",
         "ョ": "ヨ", "ヮ": "ワ", "ヵ": "カ", "ヶ": "ケ"}


def kana_phonetic(k):
    """The phonetic reading of one full-width katakana: "<word>ノ<kana>"."""
    if k in KANA_WORDS:
        word = KANA_WORDS[k]
        if k == "ヲ":
            return half("オワリノヲ")
        if k == "ン":
            return half("オシマイノン")
        if k == "ヰ":
            return half("イドノヰ")
        if k == "ヱ":
            return half("カギノアルヱ")
        return half(word + "ノ" + k)
    if k in VOICED:
        return half(KANA_WORDS.get(VOICED[k], VOICED[k]) + "ノ" + VOICED[k] + "ニテンテン")
    if k in SEMI:
        return half(KANA_WORDS[SEMI[k]] + "ノ" + SEMI[k] + "ニマル")
    if k in SMALL:
        return half("チイサイ" + KANA_WORDS.get(SMALL[k], SMALL[k]) + "ノ" + SMALL[k])
    return ""


def kana_plain(k):
    return half(SMALL.get(k, k))


# --- non-kanji characters ----------------------------------------------------------------------

LATIN_WORDS = ["アルファ", "ブラボー", "チャーリー", "デルタ", "エコー", "フォックストロット", "ゴルフ",
               "ホテル", "インディア", "ジュリエット", "キロ", "リマ", "マイク", "ノベンバー", "オスカー",
               "パパ", "ケベック", "ロメオ", "シエラ", "タンゴ", "ユニフォーム", "ビクター", "ウイスキー",
               "エックスレイ", "ヤンキー", "ズールー"]
LATIN_NAMES = ["エー", "ビー", "シー", "ディー", "イー", "エフ", "ジー", "エイチ", "アイ", "ジェー", "ケー",
               "エル", "エム", "エヌ", "オー", "ピー", "キュー", "アール", "エス", "ティー", "ユー", "ブイ",
               "ダブリュー", "エックス", "ワイ", "ゼット"]
DIGITS = ["ゼロ", "イチ", "ニ", "サン", "ヨン", "ゴ", "ロク", "ナナ", "ハチ", "キュウ"]
GREEK = ["アルファ", "ベータ", "ガンマ", "デルタ", "イプシロン", "ゼータ", "エータ", "シータ", "イオタ",
         "カッパ", "ラムダ", "ミュー", "ニュー", "クサイ", "オミクロン", "パイ", "ロー", "シグマ", "タウ",
         "ウプシロン", "ファイ", "カイ", "プサイ", "オメガ"]
CYRILLIC = ["アー", "ベー", "ヴェー", "ゲー", "デー", "イェー", "ヨー", "ジェー", "ゼー", "イー",
            "イークラトカヤ", "カー", "エル", "エム", "エヌ", "オー", "ペー", "エル", "エス", "テー", "ウー",
            "エフ", "ハー", "ツェー", "チェー", "シャー", "シシャー", "コウズナーク", "ウイ",
            "ミャフキーズナーク", "エー", "ユー", "ヤー"]
CYRILLIC[17] = "エール"

# Symbols: character -> (reading, category). Categories: 10 brackets, 11 punctuation,
# 13 other symbols, 9 units, 12 ruled lines, 7 digits, 8 Roman numerals, 1 kanji-like.
SYMBOLS = {
    " ": ("スペース", 13), "!": ("ビックリマーク", 13), '"': ("ダブルクオーテーション", 13),
    "#": ("シャープ", 13), "$": ("ドル", 13), "%": ("パーセント", 13), "&": ("アンド", 13),
    "'": ("シングルクオーテーション", 13), "(": ("カッコ", 10), ")": ("カッコトジ", 10),
    "*": ("アスタリスク", 13), "+": ("プラス", 13), ",": ("カンマ", 11), "-": ("マイナス", 13),
    ".": ("ピリオド", 11), "/": ("スラッシュ", 13), ":": ("コロン", 11), ";": ("セミコロン", 11),
    "<": ("ショウナリ", 13), "=": ("イコール", 13), ">": ("ダイナリ", 13), "?": ("ハテナ", 13),
    "@": ("アットマーク", 13), "[": ("ダイカッコ", 10), "\\": ("エンマーク", 13),
    "]": ("ダイカッコトジ", 10), "^": ("ヤマガタ", 13), "_": ("アンダーバー", 13),
    "`": ("バッククオート", 13), "{": ("チュウカッコ", 10), "|": ("タテボウ", 13),
    "}": ("チュウカッコトジ", 10), "~": ("チルダ", 13),
    "｡": ("マル", 11), "｢": ("カギカッコ", 10), "｣": ("カギカッコトジ", 10), "､": ("テン", 11),
    "･": ("ナカグロ", 11), "ｰ": ("チョウオン", 3), "ﾞ": ("ダクテン", 3), "ﾟ": ("ハンダクテン", 3),
    # JIS row 1
    "、": ("テン", 11), "。": ("マル", 11), "，": ("カンマ", 11), "．": ("ピリオド", 11),
    "・": ("ナカグロ", 11), "：": ("コロン", 11), "；": ("セミコロン", 11), "？": ("ハテナ", 13),
    "！": ("ビックリマーク", 13), "゛": ("ダクテン", 13), "゜": ("ハンダクテン", 13),
    "´": ("アキュートアクセント", 13), "｀": ("バッククオート", 13), "¨": ("ウムラウト", 13),
    "＾": ("ヤマガタ", 13), "￣": ("オーバーライン", 13), "＿": ("アンダーバー", 13),
    "ヽ": ("カタカナクリカエシ", 13), "ヾ": ("カタカナダクテンクリカエシ", 13),
    "ゝ": ("ヒラガナクリカエシ", 13), "ゞ": ("ヒラガナダクテンクリカエシ", 13),
    "〃": ("オナジクキゴウ", 13), "仝": ("ドウジョウキゴウ", 13), "々": ("ノマ", 13),
    "〆": ("シメ", 13), "〇": ("マルスウジノゼロ", 7), "ー": ("チョウオン", 3),
    "―": ("ダッシュ", 13), "‐": ("ハイフン", 13), "／": ("スラッシュ", 13), "＼": ("バックスラッシュ", 13),
    "～": ("カラ", 13), "∥": ("ヘイコウ", 13), "｜": ("タテボウ", 13), "…": ("テンテンテン", 11),
    "‥": ("テンテン", 11), "‘": ("ヒラキシングルクオーテーション", 10),
    "’": ("トジシングルクオーテーション", 10), "“": ("ヒラキダブルクオーテーション", 10),
    "”": ("トジダブルクオーテーション", 10), "（": ("カッコ", 10), "）": ("カッコトジ", 10),
    "〔": ("キッコウカッコ", 10), "〕": ("キッコウカッコトジ", 10), "［": ("ダイカッコ", 10),
    "］": ("ダイカッコトジ", 10), "｛": ("チュウカッコ", 10), "｝": ("チュウカッコトジ", 10),
    "〈": ("ヤマカッコ", 10), "〉": ("ヤマカッコトジ", 10), "《": ("ニジュウヤマカッコ", 10),
    "》": ("ニジュウヤマカッコトジ", 10), "「": ("カギカッコ", 10), "」": ("カギカッコトジ", 10),
    "『": ("ニジュウカギカッコ", 10), "』": ("ニジュウカギカッコトジ", 10),
    "【": ("スミツキカッコ", 10), "】": ("スミツキカッコトジ", 10), "＋": ("プラス", 13),
    "－": ("マイナス", 13), "±": ("プラスマイナス", 13), "×": ("カケル", 13), "÷": ("ワル", 13),
    "＝": ("イコール", 13), "≠": ("ノットイコール", 13), "＜": ("ショウナリ", 13),
    "＞": ("ダイナリ", 13), "≦": ("ショウナリイコール", 13), "≧": ("ダイナリイコール", 13),
    "∞": ("ムゲンダイ", 13), "∴": ("ユエニ", 13), "♂": ("オス", 13), "♀": ("メス", 13),
    "°": ("ド", 9), "′": ("フン", 9), "″": ("ビョウ", 9), "℃": ("ドシー", 9), "￥": ("エン", 13),
    "＄": ("ドル", 13), "￠": ("セント", 13), "￡": ("ポンド", 13), "％": ("パーセント", 13),
    "＃": ("シャープ", 13), "＆": ("アンド", 13), "＊": ("アスタリスク", 13), "＠": ("アットマーク", 13),
    "§": ("セクション", 13), "☆": ("シロボシ", 13), "★": ("クロボシ", 13), "○": ("シロマル", 13),
    "●": ("クロマル", 13), "◎": ("ニジュウマル", 13), "◇": ("シロヒシガタ", 13),
    # JIS row 2
    "◆": ("クロヒシガタ", 13), "□": ("シロシカク", 13), "■": ("クロシカク", 13),
    "△": ("シロサンカク", 13), "▲": ("クロサンカク", 13), "▽": ("シロギャクサンカク", 13),
    "▼": ("クロギャクサンカク", 13), "※": ("コメジルシ", 13), "〒": ("ユウビンバンゴウ", 13),
    "→": ("ミギヤジルシ", 13), "←": ("ヒダリヤジルシ", 13), "↑": ("ウエヤジルシ", 13),
    "↓": ("シタヤジルシ", 13), "〓": ("ゲタ", 13), "＇": ("シングルクオーテーション", 13),
    "＂": ("ダブルクオーテーション", 13), "∈": ("ゾクスル", 13), "∋": ("フクム", 13),
    "⊆": ("ブブンシュウゴウ", 13), "⊇": ("ギャクブブンシュウゴウ", 13), "⊂": ("シンブブンシュウゴウ", 13),
    "⊃": ("ギャクシンブブンシュウゴウ", 13), "∪": ("ワ", 13), "∩": ("セキ", 13), "∧": ("カツ", 13),
    "∨": ("マタハ", 13), "￢": ("ヒテイ", 13), "⇒": ("ナラバ", 13), "⇔": ("ドウチ", 13),
    "∀": ("スベテノ", 13), "∃": ("ソンザイスル", 13), "∠": ("カク", 13), "⊥": ("スイチョク", 13),
    "⌒": ("コ", 13), "∂": ("ラウンドディー", 13), "∇": ("ナブラ", 13), "≡": ("ゴウドウ", 13),
    "≒": ("ニアリーイコール", 13), "≪": ("ヒジョウニショウナリ", 13), "≫": ("ヒジョウニダイナリ", 13),
    "√": ("ルート", 13), "∽": ("ソウジ", 13), "∝": ("ヒレイ", 13), "∵": ("ナゼナラバ", 13),
    "∫": ("セキブン", 13), "∬": ("ニジュウセキブン", 13), "Å": ("オングストローム", 9),
    "‰": ("パーミル", 13), "♯": ("シャープ", 13), "♭": ("フラット", 13), "♪": ("オンプ", 13),
    "†": ("ダガー", 13), "‡": ("ダブルダガー", 13), "¶": ("ダンラク", 13), "◯": ("オオキナマル", 13),
    # NEC row 13 and IBM extensions
    "㍉": ("ミリ", 9), "㌔": ("キロ", 9), "㌢": ("センチ", 9), "㍍": ("メートル", 9), "㌘": ("グラム", 9),
    "㌧": ("トン", 9), "㌃": ("アール", 9), "㌶": ("ヘクタール", 9), "㍑": ("リットル", 9),
    "㍗": ("ワット", 9), "㌍": ("カロリー", 9), "㌦": ("ドル", 9), "㌣": ("セント", 9),
    "\u212b": ("オングストローム", 9), "\u3000": ("スペース", 13), "㌫": ("パーセント", 9), "㍊": ("ミリバール", 9), "㌻": ("ページ", 9), "㎜": ("ミリメートル", 9),
    "㎝": ("センチメートル", 9), "㎞": ("キロメートル", 9), "㎎": ("ミリグラム", 9),
    "㎏": ("キログラム", 9), "㏄": ("シーシー", 9), "㎡": ("ヘイホウメートル", 9), "㍻": ("ヘイセイ", 13),
    "〝": ("ヒラキダブルミニュート", 10), "〟": ("トジダブルミニュート", 10), "№": ("ナンバー", 13),
    "㏍": ("カブシキガイシャ", 13), "℡": ("デンワ", 13), "㊤": ("マルウエ", 13), "㊥": ("マルナカ", 13),
    "㊦": ("マルシタ", 13), "㊧": ("マルヒダリ", 13), "㊨": ("マルミギ", 13), "㈱": ("カッコカブ", 13),
    "㈲": ("カッコユウ", 13), "㈹": ("カッコダイ", 13), "㍾": ("メイジ", 13), "㍽": ("タイショウ", 13),
    "㍼": ("ショウワ", 13), "∮": ("シュウカイセキブン", 13), "∑": ("シグマ", 13), "∟": ("チョッカク", 13),
    "⊿": ("チョッカクサンカッケイ", 13), "￤": ("ハセンタテボウ", 13), "∵": ("ナゼナラバ", 13),
}

BOX_WORDS = [("LIGHT", "ホソ"), ("HEAVY", "フト"), ("VERTICAL", "タテ"), ("HORIZONTAL", "ヨコ"),
             ("DOWN", "シタ"), ("UP", "ウエ"), ("LEFT", "ヒダリ"), ("RIGHT", "ミギ")]


def box_reading(c):
    import unicodedata
    name = unicodedata.name(c, "")
    words = name.replace("BOX DRAWINGS ", "").split()
    out = ""
    for w in words:
        for en, ja in BOX_WORDS:
            if w == en:
                out += ja
    return out or "ケイセン"


def classify(c):
    """(phonetic, reading, attr, category) of a non-kanji character, or None."""
    import unicodedata
    o = ord(c)
    if c in SYMBOLS:
        reading, cat = SYMBOLS[c]
        return "", half(reading), 0, cat
    if "\u3041" <= c <= "\u3096" or "\u30a1" <= c <= "\u30f6":
        k = kata(c)
        attr = 2 if k in SMALL else 0
        return kana_phonetic(k), kana_plain(k), attr, 2 if o < 0x30a0 else 3
    if "\uff61" <= c <= "\uff9f":
        k = unicodedata.normalize("NFKC", c)
        attr = 2 if k in SMALL else 0
        return kana_phonetic(k), kana_plain(k), attr, 3
    if "A" <= c <= "Z" or "a" <= c <= "z" or "\uff21" <= c <= "\uff3a" or "\uff41" <= c <= "\uff5a":
        base = unicodedata.normalize("NFKC", c)
        i = ord(base.upper()) - 65
        attr = 1 if base.isupper() else 2
        return half(LATIN_WORDS[i] + "ノ" + LATIN_NAMES[i]), half(LATIN_NAMES[i]), attr, 4
    if "0" <= c <= "9" or "\uff10" <= c <= "\uff19":
        return "", half(DIGITS[int(unicodedata.normalize("NFKC", c))]), 0, 7
    if "\u0391" <= c <= "\u03c9":
        upper = c.upper()
        i = "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ".find(upper)
        if i < 0:
            return None
        return "", half(GREEK[i]), 1 if c == upper else 2, 5
    if "\u0410" <= c <= "\u044f" or c in "Ёё":
        upper = c.upper()
        i = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ".find(upper)
        return "", half(CYRILLIC[i]), 1 if c == upper else 2, 6
    if "\u2500" <= c <= "\u257f":
        return "", half(box_reading(c)), 0, 12
    if "\u2460" <= c <= "\u2473":
        return "", half("マル" + number_reading(o - 0x2460 + 1)), 0, 7
    if "\u2160" <= c <= "\u2169":
        return "", half(number_reading(o - 0x2160 + 1)), 1, 8
    if "\u2170" <= c <= "\u2179":
        return "", half(number_reading(o - 0x2170 + 1)), 2, 8
    return None


def number_reading(n):
    if n < 10:
        return DIGITS[n]
    tens, units = divmod(n, 10)
    text = ("" if tens == 1 else DIGITS[tens]) + "ジュウ"
    return text + (DIGITS[units] if units else "")


def cp932_chars():
    """Every character CP932 holds, as (bytes, character), in code order."""
    singles = []
    for b in list(range(0x20, 0x7f)) + list(range(0xa1, 0xe0)):
        singles.append(bytes([b]).decode("cp932"))
    doubles = []
    seen = set()
    for hi in list(range(0x81, 0xa0)) + list(range(0xe0, 0xfd)):
        for lo in list(range(0x40, 0x7f)) + list(range(0x80, 0xfd)):
            try:
                c = bytes([hi, lo]).decode("cp932")
            except UnicodeDecodeError:
                continue
            if "\ue000" <= c <= "\uf8ff":  # user-defined characters have no reading
                continue
            # Characters held twice (NEC and IBM rows) are looked up by the code they encode to.
            if c in seen or c.encode("cp932") != bytes([hi, lo]):
                continue
            seen.add(c)
            doubles.append(c)
    return singles, doubles


# --- kanji -----------------------------------------------------------------------------------

def read_kanjidic(path):
    """kanji -> (on readings, kun stems, frequency rank, grade)."""
    table = {}
    with open(path, encoding="euc_jp", errors="replace") as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.split()
            kanji = parts[0]
            on, kun, freq, grade = [], [], 9999, 99
            for p in parts[1:]:
                if p.startswith("{") or p in ("T1", "T2"):
                    break
                if p[0] == "F" and p[1:].isdigit():
                    freq = int(p[1:])
                elif p[0] == "G" and p[1:].isdigit():
                    grade = int(p[1:])
                elif "\u30a1" <= p[0] <= "\u30f6":
                    on.append(p.replace("-", ""))
                elif "\u3041" <= p[0] <= "\u3096" or p[0] == "-":
                    stem = p.replace("-", "").split(".")[0]
                    if stem:
                        kun.append(kata(stem))
            table[kanji] = (on, kun, freq, grade)
    return table


def read_ipadic(folder):
    """Two-kanji nouns: word -> (cost, reading)."""
    words = {}
    for name in sorted(os.listdir(folder)):
        if not name.startswith("Noun") or not name.endswith(".csv") or "name" in name or "place" in name or "org" in name:
            continue
        with open(os.path.join(folder, name), encoding="euc_jp", errors="replace") as f:
            for row in csv.reader(f):
                if len(row) < 12:
                    continue
                word, cost, reading = row[0], int(row[3]), row[11]
                if len(word) != 2 or not all("\u4e00" <= c <= "\u9fff" for c in word):
                    continue
                if word not in words or cost < words[word][0]:
                    words[word] = (cost, reading)
    return words


def variants(reading, first):
    """Forms a reading takes inside a word: as is, voiced (second kanji), or with a small tsu
    (first kanji)."""
    forms = {reading}
    if first and len(reading) >= 2 and reading[-1] in "ツチクキ":
        forms.add(reading[:-1] + "ッ")
    if not first and reading[0] in "カキクケコサシスセソタチツテトハヒフヘホ":
        forms.add("ガギグゲゴザジズゼゾダヂヅデドバビブベボ"["カキクケコサシスセソタチツテトハヒフヘホ".index(reading[0])] + reading[1:])
    if not first and reading[0] in "ハヒフヘホ":
        forms.add("パピプペポ"["ハヒフヘホ".index(reading[0])] + reading[1:])
    return forms


def kanji_entries(kanjidic, ipadic):
    by_kanji = {}
    for word, (cost, reading) in ipadic.items():
        for pos, k in enumerate(word):
            by_kanji.setdefault(k, []).append((pos, word, cost, reading))
    lines = []
    for kanji, (on, kun, freq, grade) in kanjidic.items():
        try:
            if len(kanji.encode("cp932")) != 2:
                continue
        except UnicodeEncodeError:
            continue
        plain = (on or kun or [""])[0]
        if not plain:
            continue
        best = None
        for pos, word, cost, reading in by_kanji.get(kanji, []):
            other = word[1 - pos]
            if other not in kanjidic:
                continue
            o_on, o_kun, o_freq, o_grade = kanjidic[other]
            for own in on + kun:
                own_forms = variants(own, pos == 0)
                other_forms = set()
                for r in o_on + o_kun:
                    other_forms |= variants(r, pos == 1)
                split = [(f, g) for f in own_forms for g in other_forms
                         if (f + g if pos == 0 else g + f) == reading]
                if not split:
                    continue
                # Common words of well-known kanji first; a reading the kanji is best known by
                # (its first reading) breaks ties.
                score = cost + 15 * min(o_freq, 2500) + (0 if own == plain else 6000)
                if best is None or score < best[0]:
                    best = (score, reading, own)
        if best:
            detail = best[1] + "ノ" + best[2]
            own = best[2]
        else:
            detail = "ノ".join(dict.fromkeys((on[:1] + kun[:1])))
            own = plain
        lines.append((kanji, detail, plain, own))
    lines.sort(key=lambda item: (item[0].encode("cp932")))
    return lines


def kanji_table_lines(entries):
    return ["%s %s %s %s" % (k, "x", half(d), half(p)) for k, d, p, _ in entries]


# --- kanji readings for the voices ---------------------------------------------------------------

# Variant forms common in names and old spellings, and the standard form MeCab's dictionary
# knows them by. Unihan's variant fields are too loose for this (德 is given 悳 and 惪, not 徳).
KANJI_VARIANTS = {
    "髙": "高", "﨑": "崎", "德": "徳", "\U00020BB7": "吉", "\U000214FD": "土", "﨔": "欅",
    "邉": "辺", "邊": "辺", "齋": "斎", "齊": "斉", "濱": "浜", "濵": "浜", "櫻": "桜", "廣": "広",
    "榮": "栄", "藏": "蔵", "實": "実", "眞": "真", "壽": "寿", "惠": "恵", "圓": "円", "萬": "万",
    "龜": "亀", "淺": "浅", "會": "会", "舊": "旧", "體": "体", "縣": "県", "關": "関", "驛": "駅",
    "鐵": "鉄", "黨": "党", "傳": "伝", "來": "来", "醫": "医", "應": "応", "團": "団", "當": "当",
    "樂": "楽", "氣": "気", "經": "経", "聲": "声", "佛": "仏", "竝": "並", "增": "増", "寬": "寛",
    "國": "国", "學": "学", "澤": "沢", "嶋": "島", "隝": "島", "桒": "桑", "栁": "柳", "淸": "清",
    "瀨": "瀬", "綠": "緑", "緖": "緒", "賴": "頼", "郞": "郎", "鄕": "郷", "靑": "青", "黑": "黒",
    "敎": "教", "悅": "悦", "橫": "横", "昻": "昂", "曻": "昇", "冝": "宜", "杦": "杉", "靍": "鶴",
    "靏": "鶴", "薰": "薫", "巢": "巣", "戶": "戸", "步": "歩", "每": "毎", "淚": "涙", "兒": "児",
    "爲": "為", "價": "価", "假": "仮", "廳": "庁", "發": "発", "變": "変", "辨": "弁", "瓣": "弁",
    "辯": "弁", "壹": "壱", "參": "参", "緣": "縁", "餠": "餅",
}

ROMAJI = {}
for _row, _kana in [
        ("A I U E O", "アイウエオ"), ("KA KI KU KE KO", "カキクケコ"), ("SA SHI SU SE SO", "サシスセソ"),
        ("TA CHI TSU TE TO", "タチツテト"), ("NA NI NU NE NO", "ナニヌネノ"),
        ("HA HI FU HE HO", "ハヒフヘホ"), ("MA MI MU ME MO", "マミムメモ"), ("YA YU YO", "ヤユヨ"),
        ("RA RI RU RE RO", "ラリルレロ"), ("WA WO", "ワヲ"), ("GA GI GU GE GO", "ガギグゲゴ"),
        ("ZA JI ZU ZE ZO", "ザジズゼゾ"), ("DA DI DU DE DO", "ダヂヅデド"),
        ("BA BI BU BE BO", "バビブベボ"), ("PA PI PU PE PO", "パピプペポ")]:
    for _r, _k in zip(_row.split(), _kana):
        ROMAJI[_r] = _k
for _c, _k in [("KY", "キ"), ("SH", "シ"), ("CH", "チ"), ("NY", "ニ"), ("HY", "ヒ"), ("MY", "ミ"),
               ("RY", "リ"), ("GY", "ギ"), ("J", "ジ"), ("BY", "ビ"), ("PY", "ピ")]:
    for _v, _small in zip("AUO", "ャュョ"):
        ROMAJI.setdefault(_c + _v, _k + _small)


def romaji_kana(word):
    """Unihan's romanized reading ("SHOU") in katakana ("ショウ"); None where it does not parse."""
    out, i = "", 0
    while i < len(word):
        if word[i] == "N" and (i + 1 == len(word) or word[i + 1] not in "AIUEOY"):
            out, i = out + "ン", i + 1
            continue
        if i + 1 < len(word) and word[i] == word[i + 1] and word[i] not in "AIUEON":
            out, i = out + "ッ", i + 1
            continue
        for size in (3, 2, 1):
            if word[i:i + size] in ROMAJI:
                out, i = out + ROMAJI[word[i:i + size]], i + size
                break
        else:
            return None
    return out


def read_unihan(folder):
    """kanji -> its first Japanese on-reading, else its first kun-reading, in katakana."""
    import bz2
    on, kun = {}, {}
    with bz2.open(os.path.join(folder, "Unihan_Readings.txt.bz2"), "rt", encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 3 or parts[1] not in ("kJapaneseOn", "kJapaneseKun"):
                continue
            kana = romaji_kana(parts[2].split()[0])
            if kana:
                (on if parts[1] == "kJapaneseOn" else kun)[chr(int(parts[0][2:], 16))] = kana
    return {k: on.get(k) or kun[k] for k in set(on) | set(kun)}


def cpp_string(text):
    return '"' + text + '"'


def kanji_speech_table(entries, unihan):
    """speech/KanjiTable.cpp: the standard forms of variant kanji, and a reading for every kanji
    the voices may meet: the one the detailed-reading table gives a kanji (the reading of its
    common word), else Unihan's on-reading (or kun-reading)."""
    readings = {k: own for k, _, _, own in entries}
    for k, kana in unihan.items():
        readings.setdefault(k, kana)
    out = ["// Generated by scripts/gen-exp-read.py from kanjidic, mecab-ipadic and Unihan; do not edit.",
           '#include "speech/KanjiTable.h"', "", "namespace KanjiTable {", "",
           "const Variant kVariants[] = {"]
    for k in sorted(KANJI_VARIANTS, key=ord):
        out.append("    {0x%04X, 0x%04X},  // %s %s" % (ord(k), ord(KANJI_VARIANTS[k]), k, KANJI_VARIANTS[k]))
    out += ["};", "const std::size_t kVariantCount = sizeof(kVariants) / sizeof(kVariants[0]);", "",
            "const Reading kReadings[] = {"]
    for k in sorted(readings, key=ord):
        out.append("    {0x%04X, %s}," % (ord(k), cpp_string(readings[k])))
    out += ["};", "const std::size_t kReadingCount = sizeof(kReadings) / sizeof(kReadings[0]);", "",
            "}  // namespace KanjiTable"]
    return out


# --- English ---------------------------------------------------------------------------------

CONTROL = ["null", "start of heading", "start of text", "end of text", "end of transmission",
           "enquiry", "acknowledge", "bell", "backspace", "tab", "line feed", "vertical tab",
           "form feed", "carriage return", "shift out", "shift in", "data link escape",
           "device control 1", "device control 2", "device control 3", "device control 4",
           "negative acknowledge", "synchronous idle", "end of block", "cancel", "end of medium",
           "substitute", "escape", "file separator", "group separator", "record separator",
           "unit separator"]
EN_SYMBOLS = {" ": "space", "!": "exclamation mark", '"': "quotation mark", "#": "number sign",
              "$": "dollar", "%": "percent", "&": "ampersand", "'": "apostrophe",
              "(": "left paren", ")": "right paren", "*": "asterisk", "+": "plus", ",": "comma",
              "-": "minus", ".": "period", "/": "slash", ":": "colon", ";": "semicolon",
              "<": "less than", "=": "equals", ">": "greater than", "?": "question mark",
              "@": "at sign", "[": "left bracket", "\\": "backslash", "]": "right bracket",
              "^": "caret", "_": "underscore", "`": "grave accent", "{": "left brace",
              "|": "vertical bar", "}": "right brace", "~": "tilde", "\x7f": "delete"}
NATO = ["alfa", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india",
        "juliett", "kilo", "lima", "mike", "november", "oscar", "papa", "quebec", "romeo", "sierra",
        "tango", "uniform", "victor", "whiskey", "x-ray", "yankee", "zulu"]
EN_BRACKETS = "()[]{}<>"
EN_PUNCT = ",.:;"


def english_lines():
    import unicodedata
    lines = []
    for code in range(256):
        c = chr(code) if code < 0x80 else ""
        phonetic, attr = "", 0
        if code < 32:
            reading, cat = CONTROL[code], 15 if code in (9, 10, 13) else 14
        elif c.isalpha():
            reading, cat = c.upper() if c.isupper() else c, 4
            phonetic = NATO[ord(c.lower()) - 97]
            attr = 1 if c.isupper() else 2
        elif c.isdigit():
            reading, cat = c, 7
        elif c:
            reading = EN_SYMBOLS[c]
            cat = 10 if c in EN_BRACKETS else 11 if c in EN_PUNCT else 13
        elif 0xa1 <= code <= 0xdf:
            name = unicodedata.name(bytes([code]).decode("cp932"))
            reading = name.replace("HALFWIDTH ", "").lower()
            cat = 3
        else:
            reading, cat = "code %d" % code, 14
        lines.append("0x%02X\t%s\t%s\t%d\t%d" % (code, phonetic, reading, attr, cat))
    return lines


# --- writing ---------------------------------------------------------------------------------

def write(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for line in lines:
            f.write(line + "\n")
    print("%s: %d lines" % (path, len(lines)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--kanjidic", default="/usr/share/edict/kanjidic")
    ap.add_argument("--ipadic", default="/usr/share/mecab/dic/ipadic")
    ap.add_argument("--unihan", default="/usr/share/unicode")
    ap.add_argument("--out", default=os.path.join(here, "..", "data"))
    ap.add_argument("--speech", default=os.path.join(here, "..", "speech"))
    args = ap.parse_args()

    singles, doubles = cp932_chars()
    single_lines, double_lines, missing = [], [], []
    for c in singles:
        entry = classify(c)
        if entry is None:
            missing.append(c)
            continue
        single_lines.append("%s\t%s\t%s\t%d\t%d" % ((c,) + entry))
    kanjidic = read_kanjidic(args.kanjidic)
    for c in doubles:
        if c in kanjidic or "\u4e00" <= c <= "\u9fff" or "\uf900" <= c <= "\ufaff":
            continue
        entry = classify(c)
        if entry is None:
            missing.append(c)
            continue
        double_lines.append("%s\t%s\t%s\t%d\t%d" % ((c,) + entry))
    if missing:
        print("no reading for: " + " ".join("%s(U+%04X)" % (c, ord(c)) for c in missing), file=sys.stderr)
        return 1
    kanji = kanji_entries(kanjidic, read_ipadic(args.ipadic))
    kanji_lines = kanji_table_lines(kanji)
    total = 3 + len(single_lines) + len(double_lines) + len(kanji_lines)
    if total > 7510:
        print("too many entries: %d" % total, file=sys.stderr)
        return 1
    ja = os.path.join(args.out, "lang", "ja")
    write(os.path.join(ja, "exp_read.ja"), single_lines)
    write(os.path.join(ja, "exp_read2.ja"), double_lines)
    write(os.path.join(ja, "exp_read3.ja"), kanji_lines)
    write(os.path.join(args.out, "lang", "en", "exp_read.en"), english_lines())
    write(os.path.join(args.speech, "KanjiTable.cpp"), kanji_speech_table(kanji, read_unihan(args.unihan)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
