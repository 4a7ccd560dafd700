#!/usr/bin/env python3
"""Writes the demo product: a small master program with both placeholders, a further
file and the parameter file demo.vlx (CP1252, CR LF). Paths in demo.vlx are relative to
this directory, as the program reads them: the master file lies here, and the customer
disks go into kundendiskette/ here, which ./run creates (the program never creates a
target directory itself)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def master():
    # A made-up executable image: a header, some code-like bytes, the two 20-byte
    # placeholders among other texts, and padding.
    out = bytearray(b"MZ" + bytes(62))
    out += bytes((i * 37 + 11) % 256 for i in range(192))
    out += b"VendoPlan 2.1 - lizenziert f\xfcr: "
    out += b"Name" * 5
    out += b"\x00Firma: "
    out += b"Firm" * 5
    out += b"\x00(c) Demo-Software\x00"
    out += bytes((i * 91 + 5) % 256 for i in range(256))
    out += struct.pack("<I", 0xDEADBEEF)
    return bytes(out)


def payment_text(value):
    # As the parameter file writes a payment: six decimals, trailing zeros dropped.
    f = struct.unpack("<f", struct.pack("<f", value))[0]
    if f == 0:
        return "0"
    text = ("%.6f" % f).rstrip("0").rstrip(".")
    return text


CUSTOMERS = [
    # number, name, firm, street, postal code, city, phone, date, time, serial, id, payment, remark
    (1, "Jürgen Müller", "", "Hauptstraße 12", "50667", "Köln", "0221 4711", "03.02.26", "10:15",
     "VP-2601-0001", 1001, 49.5, "Erstkunde, zahlt per Scheck"),
    (2, "Anna Schäfer", "Schäfer & Söhne GmbH", "Am Ölberg 3", "80331", "München", "089 123456",
     "17.02.26", "14:02", "VP-2602-0002", 1002, 1234.56, ""),
    (3, "Ömer Yılmaz".replace("ı", "i"), "Weiß Bürotechnik", "Lange Reihe 7a", "20099", "Hamburg",
     "040 2468", "02.03.26", "09:40", "VP-2603-0003", 1003, 99.99, "bitte   Rechnung an die Firma"),
    (4, "Zoë Groß", "", "Überseeallee 1", "28195", "Bremen", "", "21.04.26", "16:55", "", 0, 0.0, ""),
    (5, "Klaus Lüdenscheidt", "Lüdenscheidt KG", "Bahnhofstr. 101", "01067", "Dresden",
     "0351 98765", "30.06.26", "11:20", "VP-2606-0005", 1005, 12345.67, "Mehrplatzlizenz (10 Plätze)"),
]


def demo_vlx():
    lines = [
        "1", "1", "1", "1",
        "vendoplan.exe",
        "kundendiskette/",
        "1",
        "liesmich.txt",
        "-1", "-1",
        str(len(CUSTOMERS) + 1),
        "7", "-3", "12",
        "165", "3", "6",
        "0",
        "01.02.26",
        str(len(CUSTOMERS)),
        "---Kundendaten---",
    ]
    for c in CUSTOMERS:
        number, name, firm, street, plz, city, phone, date, time, serial, ident, payment, remark = c
        lines += [str(number), name, firm, street, plz, city, phone, date, time, serial, str(ident),
                  payment_text(payment), remark]
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


README = """VendoPlan 2.1
=============

Vielen Dank, daß Sie sich für VendoPlan entschieden haben.

Installation: Kopieren Sie alle Dateien der Diskette in ein Verzeichnis
Ihrer Wahl und starten Sie vendoplan.exe.

Ihre Seriennummer finden Sie auf dem Lieferschein.
"""

write("vendoplan.exe", master())
write("liesmich.txt", README.replace("\n", "\r\n").encode("cp1252"))
write("demo.vlx", demo_vlx())
