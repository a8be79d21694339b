#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz harnesses, one directory per harness.

Run once from anywhere; the seeds are committed (the same each run). The picture seeds are the
picture test fixtures (every BMP and JPEG variant the loader knows) plus a
20 x 32 character picture made here. Inputs of several files join them with
NUL bytes, as the harnesses split them.
"""

import os
import random
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "..", "tests", "picture", "fixtures")


def write(harness, name, data):
    folder = os.path.join(HERE, harness)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def joined(*parts):
    return "\0".join(parts)


def weights(count, start=0):
    return "".join("%f " % (((i + start) % 13 - 6) / 7.0) + ("\n" if i % 8 == 7 else "") for i in range(count))


def character_mask():
    """A 20 x 32 'H': two bars and a crossbar."""
    rows = []
    for r in range(32):
        row = ""
        for c in range(20):
            ink = 4 <= r < 28 and (c in (4, 5, 14, 15) or (15 <= r < 17 and 4 <= c < 16))
            row += "1" if ink else "0"
        rows.append(row)
    return rows


def pattern_text(rows, line_end="\n"):
    return "".join("".join(ch + " " for ch in row) + line_end for row in rows)


def bmp24(rows_rgb):
    height, width = len(rows_rgb), len(rows_rgb[0])
    stride = (width * 3 + 3) // 4 * 4
    pixels = b""
    for row in reversed(rows_rgb):
        line = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        pixels += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def descriptions():
    for name, text in {
        "mlp_s": "#3\n640\n64\n38\n",
        "mlp2_s": "#3\n52\n20\n10\n",
        "one_line": "#3 640 64 38",
        "crlf": "#3\r\n640\r\n64\r\n38\r\n",
        "one_layer": "#1\n5\n",
        "no_layers": "#0\n",
        "negative_layers": "#-2\n3\n",
        "no_hash": "3\n640\n64\n38\n",
        "count_missing": "#3\n640\n64\n",
        "count_not_a_number": "#3\n640\nsixty\n38\n",
        "count_fraction": "#3\n6.5\n2\n2\n",
        "zero_nodes": "#3\n0\n2\n2\n",
        "big_layer": "#2\n1048576\n1\n",
        "trailing": "#3\n4\n3\n2\n# comment 7 8\n",
        "empty": "",
    }.items():
        write("description", name, text)


def weight_sets():
    shape = "#3\n3\n2\n2\n"
    write("weights", "exact", joined(shape, weights(6), weights(4, 6)))
    write("weights", "one_line", joined("#3 4 3 2", weights(12).replace("\n", " "), weights(6)))
    write("weights", "first_short", joined(shape, weights(5), weights(4)))
    write("weights", "second_short", joined(shape, weights(6), weights(3)))
    write("weights", "junk_inside", joined(shape, "0.1 0.2 x 0.4 0.5 0.6", weights(4)))
    write("weights", "notations", joined(shape, "1e-1 +0.2 .3 4. -0 0.6", "-7e-1 inf -inf nan"))
    write("weights", "extra_items", joined(shape, weights(9), weights(8) + " junk"))
    write("weights", "huge", joined(shape, "1e39 -1e39 3.4028235e38 1e-50 0 0", "1e308 2 3 4"))
    write("weights", "two_layers", joined("#2\n3\n2\n", weights(6), weights(4)))
    write("weights", "zero_hidden", joined("#3\n3\n0\n2\n", weights(6), weights(4)))
    write("weights", "mlp2", joined("#3\n52\n4\n10\n", weights(208), weights(40)))


def patterns():
    rows = character_mask()
    write("pattern_file", "character", pattern_text(rows))
    write("pattern_file", "character_crlf", pattern_text(rows, "\r\n"))
    write("pattern_file", "colour_tokens", "".join(
        " ".join(("128.128.128" if i == 3 else ch) for i, ch in enumerate(row)) + " \n" for row in rows))
    write("pattern_file", "short", pattern_text(rows[:5]))
    write("pattern_file", "one_line", pattern_text(rows).replace("\n", ""))
    write("pattern_file", "numbers", "-3 +7 2147483647 2147483648 -2147483649 007 1e3 0x10 1.0 \t\v\f")
    write("pattern_file", "empty", "")


def projections():
    values = [min(1.0, (i % 21) / 20.0) for i in range(32)] + [(i % 33) / 32.0 for i in range(20)]
    text = "".join("%f " % v for v in values)
    write("projection_file", "projection", text)
    write("projection_file", "short", text[: len(text) // 3])
    write("projection_file", "notations", "1e-3 .5 5. +0.25 -0 inf -inf nan nan(7) infinity 1e39 1e-46 0x1p-2 ")
    write("projection_file", "junk", "0.1 0.2 , 0.3 1.2.3 -- 0.4\n")
    write("projection_file", "pattern_instead", pattern_text(character_mask()))


def text_items():
    write("text_items", "integers", "0 1 -1 +7 -0 007 2147483647 -2147483648 2147483648 -2147483649 +-1 + - ")
    write("text_items", "floats", "0.5 -0.25 1e5 1E-5 .5 5. +.5 -.5e+2 3.4028235e38 3.4028236e38 1e-45 7e-46 ")
    write("text_items", "specials", "inf -inf +inf INF infinity nan -nan NaN nan(123) nan( infx 1e 1e+ e5 . ")
    write("text_items", "colour", "12.34.56 128.128.128 0.0.1 255.255.255 ")
    write("text_items", "long", "0." + "0" * 400 + "1e400 " + "9" * 400 + " 1e-99999999999 1e99999999999 ")
    write("text_items", "hex", "0x10 0x1p3 -0X1.8P1 ")


def pictures():
    for name in sorted(os.listdir(FIXTURES)):
        if name.endswith((".bmp", ".jpg")):
            shutil.copyfile(os.path.join(FIXTURES, name), os.path.join(HERE, "picture", name))
    rows = [[(0, 0, 0) if ch == "1" else (255, 255, 255) for ch in row] for row in character_mask()]
    write("picture", "character-20x32.bmp", bmp24(rows))
    grey = [list(row) for row in rows]
    grey[0][0] = (200, 200, 200)
    grey[31][19] = (0, 0, 1)
    write("picture", "grey-pixels.bmp", bmp24(grey))
    write("picture", "truncated.bmp", bmp24(rows)[:600])
    write("picture", "text.bmp", "0 1 0 1\n")


def plates():
    for name, (code, reg) in {
        "croatian": ("HR", "ZG123AB"),
        "croatian_misread": ("H3", "0G1O3A8"),
        "zagreb_wrong": ("HR", "ZX123AB"),
        "no_code": ("", "ZG1234AB"),
        "unknown_code": ("Q7", "ZG1234AB"),
        "caron_area": ("", "\x8aI123\xc8\x8e"),
        "bosnia": ("BIH", "I0O12O3"),
        "slovenia": ("SLO", "LB1O3AB"),
        "czech": ("CZ", "1O12O3"),
        "czech7": ("CZ", "1O0I2O3"),
        "swiss": ("CH", "Z0IO2O"),
        "italy": ("I", "1O2O3AB"),
        "hungary": ("H", "I0O12O"),
        "short": ("B", "I"),
        "empty": ("", ""),
    }.items():
        write("plate_syntax", name, joined(code, reg))


def propagation():
    """Opaque bytes: the harness draws the shape, weights, inputs and targets from them."""
    rng = random.Random(11)
    for i in range(8):
        write("propagation", "draw_%d" % i, bytes(rng.randrange(256) for _ in range(rng.randrange(64, 2048))))


def training_fields():
    for name, fields in {
        "presets": ("3", "0.03", "0.02", "20"),
        "bounds_low": ("1", "0.01", "0", "20"),
        "bounds_high": ("20", "1", "1.0", "10000"),
        "outside": ("21", "0.005", "-0.1", "10001"),
        "blanks": (" \t7\t ", " 0.5 ", "\t0.0", "100 "),
        "not_numbers": ("x", "", ".0", "-0"),
        "notations": ("+5", "1e-1", "5E-1", "0020"),
        "long_float": ("3", "0.0300000000000000000000000000000000001", "0.02", "20"),
        "huge": ("99999999999", "1e999", "-1e999", "2147483648"),
        "specials": ("3", "inf", "nan", "20"),
    }.items():
        write("training_fields", name, joined(*fields))


if __name__ == "__main__":
    descriptions()
    weight_sets()
    patterns()
    projections()
    text_items()
    os.makedirs(os.path.join(HERE, "picture"), exist_ok=True)
    pictures()
    plates()
    training_fields()
    propagation()
