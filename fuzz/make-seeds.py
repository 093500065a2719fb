#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: one folder per target."""

import io
import struct
import sys
import warnings
import zipfile
from pathlib import Path

WORKED_EXAMPLE = (
    '{"_songName":"Night Drive","_songAuthorName":"Some Artist","_levelAuthorName":"Mapper",'
    '"_x":[{"_difficulty":"Easy"},{"_difficulty":"Expert"}]}'
)

PRETTY = "\r\n".join([
    "{",
    '  "_version": "2.0.0",',
    '  "_songName": "Night Drive",',
    '  "_songAuthorName": "Some Artist",',
    '  "_levelAuthorName": "Mapper",',
    '  "_difficultyBeatmapSets": [',
    "    {",
    '      "_difficultyBeatmaps": [',
    '        { "_difficulty": "Easy", "_difficultyRank": 1 },',
    '        { "_difficulty": "Expert", "_difficultyRank": 7 }',
    "      ]",
    "    }",
    "  ]",
    "}",
    "",
])


VERSION_4 = "\n".join([
    "{",
    '  "version" : "4.0.1",',
    '  "song" : { "title" : "Harder, Better {x}", "subTitle" : "", "author" : "Some \\"Artist\\"" },',
    '  "audio" : { "bpm" : 120.5, "lufs" : -3e2 },',
    '  "difficultyBeatmaps" : [',
    '    { "characteristic" : "Standard", "difficulty" : "Expert",',
    '      "beatmapAuthors" : { "mappers" : [ "Mapper", "Other" ], "lighters" : [ "Mapper" ] } },',
    '    { "characteristic" : "OneSaber", "difficulty" : "ExpertPlus",',
    '      "beatmapAuthors" : { "mappers" : [ "Other", "Third" ], "lighters" : [ ] } }',
    "  ]",
    "}",
])

VERSION_4_MINIFIED = (
    '{"version":"4.0.0","song":{"author":"A","title":"T","subTitle":""},"audio":{"bpm":0},'
    '"difficultyBeatmaps":[{"difficulty":"Easy","beatmapAuthors":{"mappers":["M"]}}]}'
)


def version_4_seeds():
    minified = VERSION_4_MINIFIED.encode()
    deep = '{"version":"4.0.0","song":{"title":"T"},"x":' + "[" * 600 + "]" * 600 + "}"
    return {
        "v4_pretty": VERSION_4.encode(),
        "v4_minified": minified,
        "v4_utf8_mark": b"\xef\xbb\xbf" + minified,
        "v4_utf16_mark": utf16(VERSION_4_MINIFIED, False, True),
        "v4_escapes": '{"version":"4","song":{"title":"Caf\\u00e9 \\ud83d\\udc0e \\/\\n","author":"\\udc00"}}'.encode(),
        "v4_duplicate_keys": b'{"version":"4","song":{"title":"a","title":"b"},"song":{"author":"c"},'
                             b'"difficultyBeatmaps":[{"difficulty":"Easy","difficulty":1}],"version":"4.1"}',
        "v4_odd_kinds": b'{"version":"4","song":[1],"difficultyBeatmaps":[1,[],{"difficulty":null,'
                        b'"beatmapAuthors":{"mappers":"M"}},{"beatmapAuthors":[]}]}',
        "v4_deep": deep.encode(),
        "v4_deep_unclosed": ('{"version":"4.0.0","x":' + "{\"a\":" * 700).encode(),
        "v4_huge_numbers": b'{"version":"4.0.0","song":{"title":"T"},"a":1e999999,"b":-0.0e-99999,'
                           b'"c":123456789012345678901234567890123456789}',
        "v4_invalid_utf8": b'{"version":"4.0.0","song":{"title":"\xc3\x28 \xed\xa0\x80 \xf8\x88\x80\x80\x80"}}',
        "v4_huge_array": ('{"version":"4.0.0","difficultyBeatmaps":[{"difficulty":"E","beatmapAuthors":{"mappers":['
                          + ",".join('"m%d"' % (i % 50) for i in range(400)) + "]}}]}").encode(),
        "v4_with_classic_key": b'{"version":"4.0.0","song":{"title":"T"},"x":"_songName"}',
        "v4_trailing_comma": b'{"version":"4.0.0","song":{"title":"T"},}',
        "v4_nul_after": minified + b"\x00{}",
        "v3": b'{"version":"3.3.0","song":{"title":"T"}}',
    }


def utf16(text, big_endian, with_mark):
    data = text.encode("utf-16-be" if big_endian else "utf-16-le", "surrogatepass")
    mark = (b"\xfe\xff" if big_endian else b"\xff\xfe") if with_mark else b""
    return mark + data


def info_dat_seeds():
    example = WORKED_EXAMPLE.encode()
    return {
        "worked_example": example,
        "pretty_crlf": PRETTY.encode(),
        "pretty_lf": PRETTY.replace("\r\n", "\n").encode(),
        "pretty_cr": PRETTY.replace("\r\n", "\r").encode(),
        "lf_cr_mix": b'"_songName": "a"\n\r"_songAuthorName": "b"\r\r\n"_difficulty":"c"\n',
        "utf8_mark": b"\xef\xbb\xbf" + example,
        "utf16_le_mark": utf16(WORKED_EXAMPLE, False, True),
        "utf16_be_mark": utf16(WORKED_EXAMPLE, True, True),
        "utf16_le_no_mark": utf16(WORKED_EXAMPLE, False, False),
        "utf16_astral": utf16('{"_songName":"\u00c9t\u00e9 \U0001f319"}', False, True),
        "utf16_lone_surrogates": utf16('{"_songName":"a\ud800b\udc00c"}', True, True) + b"\x00",
        "utf16_odd_length": utf16(WORKED_EXAMPLE, False, True) + b"\x7b",
        "escaped_quote": b'{"_songName": "Say \\"Hi\\""}',
        "comma_in_value": b'{"_songName":"One, Two","_songAuthorName":"{x}"}',
        "comma_in_value_pretty": b'{\n  "_songName" : "Harder, Better",\n  "_levelAuthorName":\t"a, b",\n'
                                 b'  "_x": [ { "_difficulty": "Ex,pert" } ]\n}',
        "escapes": b'{"_songName":"\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\u00C9\\ud83d\\udc0e, x"}',
        "broken_escapes": b'{"_songName":"a\\q, b","_songAuthorName":"\\ud83d, x","_levelAuthorName":"\\udc0e",'
                          b'"_difficulty":"\\u12"}',
        "two_whole_values_one_piece": b'"_songAuthorName":"X, Y" "_songName":"Z, W"',
        "empty_values": b'{"_songName":"","_difficulty":"","_difficulty":"Hard"}',
        "near_keys": b'{"_songNameX":"a","_difficultyX":"b","_songname":"c"}',
        "two_keys_one_line": b'"_difficulty" "_songName" "v" "w"',
        "missing_quote": b'{"_songName": "Hello',
        "latin1_bytes": b'{"_songName":"Caf\xe9 \xff"}',
        "nul_bytes": b'{"_songName":"a\x00b"}',
        "empty": b"",
        **version_4_seeds(),
    }


def marker_seed(sub, source, occurance, ignor_case=False, wide=False):
    flags = (1 if ignor_case else 0) | (2 if wide else 0)
    number = struct.pack("<q", occurance) if wide else struct.pack("<b", occurance)
    return bytes([flags]) + number + sub + b"\x00" + source


def marker_seeds():
    return {
        "second_a": marker_seed(b"a", b"banana", 2),
        "fourth_a": marker_seed(b"a", b"banana", 4),
        "ignore_case": marker_seed(b"AN", b"banana", 1, ignor_case=True),
        "no_overlap": marker_seed(b"aa", b"aaaa", 2),
        "runs_out": marker_seed(b"x", b"axb", 3),
        "pair_two": marker_seed(b"##", b"a##b##c##d##", 2),
        "quoted_value": marker_seed(b'"', b'  "_songName": "My Song"', 2),
        "folded_marker": marker_seed(b"X", b"aXbxc", 1, ignor_case=True),
        "utf8_letters": marker_seed("\u00c9".encode(), "a\u00e9b\u00c9c\u00c9".encode(), 1, ignor_case=True),
        "negative": marker_seed(b"a", b"aaa", -1),
        "largest_pair": marker_seed(b"a", b"aaaa", 2**63 - 1, wide=True),
        "smallest_pair": marker_seed(b"a", b"aaaa", -(2**63), wide=True),
        "half_of_largest": marker_seed(b"a", b"aaaa", 2**62, wide=True),
        "empty_marker": marker_seed(b"", b"abc", 1),
    }


def zip_bytes(members, compression=zipfile.ZIP_DEFLATED, force_zip64=False):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", compression) as archive:
        for name, data in members:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 2, 3, 4, 6))
            info.compress_type = compression
            with archive.open(info, "w", force_zip64=force_zip64) as member:
                member.write(data)
    return buffer.getvalue()


def package_seeds():
    example = WORKED_EXAMPLE.encode()
    seeds = {
        "deflated": zip_bytes([("info.dat", example)]),
        "stored": zip_bytes([("info.dat", example)], zipfile.ZIP_STORED),
        "bzip2": zip_bytes([("info.dat", example)], zipfile.ZIP_BZIP2),
        "lzma": zip_bytes([("info.dat", example)], zipfile.ZIP_LZMA),
        "zip64": zip_bytes([("info.dat", example)], force_zip64=True),
        "pretty": zip_bytes([("song.egg", b"OggS"), ("info.dat", PRETTY.encode()), ("Easy.dat", b"{}")]),
        "upper_case": zip_bytes([("INFO.DAT", example)]),
        "backslash_name": zip_bytes([("Song\\info.dat", example)]),
        "nested_only": zip_bytes([("Song/info.dat", example)]),
        "nested_and_top_level": zip_bytes([("Song/info.dat", b"nested"), ("info.dat", example)]),
        "folder_entry": zip_bytes([("info.dat/", b"")], zipfile.ZIP_STORED),
        "parent_folder": zip_bytes([("../info.dat", example)]),
        "empty_info_dat": zip_bytes([("info.dat", b"")]),
        "no_members": zip_bytes([]),
        "not_a_zip": example,
        "empty_file": b"",
    }
    for name, data in info_dat_seeds().items():
        if name != "worked_example":
            seeds["info_dat_" + name] = zip_bytes([("info.dat", data)], zipfile.ZIP_STORED)
    with_duplicate = io.BytesIO()
    with zipfile.ZipFile(with_duplicate, "w", zipfile.ZIP_STORED) as archive:
        archive.writestr("info.dat", b'{"_songName":"first"}')
        archive.writestr("Info.dat", b'{"_songName":"second"}')
        # zipfile warns about, but writes, a second member of the same name.
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            archive.writestr("info.dat", b'{"_songName":"third"}')
    seeds["two_info_dat_members"] = with_duplicate.getvalue()
    return seeds


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-seeds.py OUTPUT_FOLDER")
    output = Path(sys.argv[1])
    for target, seeds in (("fuzz_markers", marker_seeds()),
                          ("fuzz_infodat", info_dat_seeds()),
                          ("fuzz_package", package_seeds())):
        folder = output / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
