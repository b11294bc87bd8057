#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/."""
import hashlib
import pathlib

HERE = pathlib.Path(__file__).resolve().parent

TOKENS = [
    b"42", b"+42", b"-42", b"0042", b"-0", b"000", b"$0", b"0x0",
    b"2147483647", b"2147483648", b"-2147483648", b"-2147483649", b"70000",
    b"$7fffffff", b"-$80000000", b"$FFFFFFFF", b"-$80000001", b"-$FFFFFFFF", b"$100000000",
    b"0X1a", b"x1A", b"-0x10", b"+$10", b"$1e3",
    b"%101", b"%" + b"1" * 32, b"%" + b"1" * 33,
    b"&17", b"&37777777777", b"&40000000000", b"&8", b"%2",
    b"12abc", b"1.5", b"12,34", b"-", b"0x", b"-$", b"+-5", b"$-5", b"00x1", b"0x0x1",
    b"\x7f5", b"\xb55", b" \t-5",
    b"0" * 254 + b"7", b"1" * 255,
]


def chunked(payload, sizes=()):
    """The input layer's layout: a count byte, chunk-size bytes (size - 1), then the bytes."""
    assert len(sizes) <= 32 and all(1 <= s <= 256 for s in sizes)
    return bytes([len(sizes)]) + bytes(s - 1 for s in sizes) + payload


CRLF = b"\r\n"
INPUTS = [
    chunked(b"  42  " + CRLF + b"+42" + CRLF + b"-42" + CRLF + b"0042" + CRLF),
    chunked(b"2147483647" + CRLF + b"2147483648" + CRLF, (5,)),
    chunked(b"$80000000" + CRLF + b"-$80000001" + CRLF + b"%" + b"1" * 32 + CRLF +
            b"&37777777777" + CRLF, (1,)),
    chunked(b"12 34" + CRLF + b"\t-5\t9" + CRLF + b"\x00\x015" + CRLF + b"\x7f5" + CRLF, (3, 7)),
    chunked(CRLF + b"   " + CRLF + b"7" + CRLF + b"8\n9\n10\n", (2,)),
    chunked(b"\x1a" + CRLF + b"7" + CRLF),
    chunked(b"12\x1a34" + CRLF + b"5" + CRLF, (2, 1)),
    chunked(b"0" * 255 + b"7" + CRLF + b"5" + CRLF, (200, 100)),
    chunked(b"1" * 255 + CRLF + b"3" + CRLF, (255,)),
    chunked(b"1" * 300 + CRLF, (256, 1)),
    chunked(b"12\r34" + CRLF + b"5\r\r\n6" + CRLF, (3,)),
    chunked(b"12", (1,)),
    chunked(b"7 " + b"x" * 600 + CRLF + b"3" + CRLF + b"1" + CRLF + b"6" + CRLF, (256, 17)),
    chunked(b"5" + b" " * 700 + b"\r" + b"\n6\r\n7\r\n8\r\n", (256, 256, 190)),
    chunked(b"5\r\n6\r\n7\r\n8\r\n", (2, 3)),
    chunked(b"123456" + CRLF + b"-$7FFF" + CRLF, (3, 4)),
    chunked(b"\n\r5\n\r6\r\r7\n8", (1, 2, 3)),
    chunked(b"  \x00\x1f\x20" * 60 + b"99" + CRLF, (64,)),
    chunked(b"3" + CRLF + b"abc" + CRLF),
    chunked(b""),
]


def run(payload, device=False, failing_write=0, chunk=0, ticks=0x12345678):
    """The whole run's layout: flags, the failing write, the chunk size, the tick count, input."""
    return bytes([int(device), failing_write, chunk]) + ticks.to_bytes(4, "little") + payload


DIE = b"10\n3\n1\n6\n"
SEVENS = b"3\n2\n7\n7\n"
RUNS = [
    run(DIE, device=True),
    run(DIE),
    run(SEVENS, device=True, failing_write=2),  # a prompt
    run(SEVENS, device=True, failing_write=6),  # a number
    run(SEVENS, device=True, failing_write=7),  # a line end
    run(SEVENS, failing_write=1),  # the exit flush
    run(b"300\n10\n-32768\n32767\n", failing_write=3),  # a block of 256 in the table
    # The table's block path: write-outs that fail in a number and in a line end, reversed
    # limits, fields of 6 bytes, and a table of many blocks of the generator.
    run(b"2000\n1\n-32768\n-32768\n", failing_write=5),
    run(b"2000\n1\n-32768\n32767\n", failing_write=12),
    run(b"1000\n-7\n32767\n-32768\n", failing_write=9),
    run(b"5000\n16\n-32768\n32767\n"),
    run(b"3\nx\n", device=True),
    run(b"3\nx\n", device=True, failing_write=4),  # the report's second line
    run(b"3\n0\n1\n6\n", failing_write=2),  # the report after the exit flush
    run(b"3\n0\n-1000\n1000\n", device=True, ticks=0),
    run(b"  42\r\n-5\r5 x\n$FFFF\r\n", chunk=1, ticks=0xFFFFFFFF),
    run(b"5\r\n\x1a2\r\n", chunk=3),
    run(b""),
    run(b"-7\n-3\n10\n5\n", device=True, failing_write=9),
]


def write(folder, items):
    target = HERE / "corpus" / folder
    target.mkdir(parents=True, exist_ok=True)
    for old in target.iterdir():
        old.unlink()
    for item in items:
        (target / hashlib.sha1(item).hexdigest()[:16]).write_bytes(item)


write("val_signed", TOKENS)
write("input_layer", INPUTS)
write("whole_run", RUNS)
