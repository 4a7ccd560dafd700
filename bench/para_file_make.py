#!/usr/bin/env python3
"""Writes a parameter file with COUNT customers to OUT (CP1252, CR LF), with values of
ordinary length: names with umlauts, every other customer with a firm, payments with
cents, remarks of varying length."""
import random
import struct
import sys

FIRST = ["Jürgen", "Anna", "Klaus", "Zoë", "Peter", "Sabine", "Günter", "Ömer", "Heike", "Björn", "Ursula", "Max"]
LAST = ["Müller", "Schäfer", "Weiß", "Groß", "Lüdenscheidt", "Becker", "Hoffmann", "Köhler", "Wagner", "Schröder"]
FIRMS = ["Müller & Söhne GmbH", "Weiß Bürotechnik", "Becker KG", "Hoffmann AG", "Köhler Software", "Wagner OHG"]
STREETS = ["Hauptstraße", "Am Ölberg", "Lange Reihe", "Bahnhofstr.", "Überseeallee", "Gartenweg"]
CITIES = ["Köln", "München", "Hamburg", "Bremen", "Dresden", "Düsseldorf", "Lübeck", "Würzburg"]
REMARKS = ["", "", "Erstkunde", "zahlt per Scheck", "Rechnung an die Firma", "Mehrplatzlizenz (10 Plätze)",
           "Update von Version 1.0, bitte Seriennummer prüfen"]


def payment_text(value):
    f = struct.unpack("<f", struct.pack("<f", value))[0]
    if f == 0:
        return "0"
    return ("%.6f" % f).rstrip("0").rstrip(".")


def main():
    count, out = int(sys.argv[1]), sys.argv[2]
    rng = random.Random(1994)
    lines = ["1", "1", "1", "1", "/home/vertrieb/VendoPlan/vendoplan.exe", "/media/diskette/", "0", "612", "644", str(count % 32767 + 1), "7", "-3", "12", "165", "3", "6",
             "0", "01.02.94", str(count), "---Kundendaten---"]
    for i in range(count):
        number = i % 32767 + 1  # customer numbers are 16-bit
        lines += [
            str(number),
            "%s %s" % (rng.choice(FIRST), rng.choice(LAST)),
            rng.choice(FIRMS) if i % 2 else "",
            "%s %d" % (rng.choice(STREETS), rng.randint(1, 199)),
            "%05d" % rng.randint(1067, 99998),
            rng.choice(CITIES),
            "0%d %d" % (rng.randint(30, 999), rng.randint(10000, 9999999)),
            "%02d.%02d.%02d" % (rng.randint(1, 28), rng.randint(1, 12), rng.randint(94, 99)),
            "%02d:%02d" % (rng.randint(8, 19), rng.randint(0, 59)),
            "VP-%06d" % i,
            str(rng.randint(1000, 99999)),
            payment_text(rng.choice([49.5, 99.0, 149.95, 1234.56, 0.0]) + rng.randint(0, 20)),
            rng.choice(REMARKS),
        ]
    with open(out, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))


if __name__ == "__main__":
    main()
