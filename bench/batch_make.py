#!/usr/bin/env python3
"""Inputs of bench/batch_bench.sh.

  batch_make.py orders COUNT OUT         an order list (UTF-8, ";") of COUNT orders with
                                         distinct names
  batch_make.py master DEMO_MASTER OUT   the demo's master program padded to 1 MiB with
                                         random bytes (both placeholders stay where they are)
  batch_make.py card DEMO_VLX CARD OUT   the demo set with the customers of CARD (a file of
                                         para_file_make.py) in place of its own
  batch_make.py check DIR MASTER VLX COUNT
                                         COUNT customer directories in DIR, each holding the
                                         master stamped with its customer's name, and COUNT
                                         more records in VLX than its next number minus one
                                         had before (exits 1 with the reason otherwise)
"""
import os
import random
import sys

NAME = b"Name" * 5
FIRM = b"Firm" * 5
FIRST = ["Jürgen", "Anna", "Klaus", "Zoë", "Peter", "Sabine", "Günter", "Ömer", "Heike", "Björn"]
LAST = ["Müller", "Schäfer", "Weiß", "Groß", "Becker", "Hoffmann", "Köhler", "Wagner"]
CITIES = ["Köln", "München", "Hamburg", "Bremen", "Dresden", "Lübeck"]


def order_name(i):
    # At most 20 characters, as the placeholder takes them; distinct by the number.
    return "%s %s %05d" % (FIRST[i % len(FIRST)], LAST[i % len(LAST)][:6], i)


def orders(count, out):
    rng = random.Random(27)
    rows = ["Name;Firma;Straße;PLZ;Stadt;Telefon;DM;Bemerkung"]
    for i in range(count):
        firm = "Firma %d GmbH" % i if i % 2 else ""
        rows.append(";".join([order_name(i), firm, "Hauptstraße %d" % rng.randint(1, 199),
                              "%05d" % rng.randint(1067, 99998), rng.choice(CITIES),
                              "0%d %d" % (rng.randint(30, 999), rng.randint(10000, 9999999)),
                              "%d,%02d" % (rng.randint(10, 2000), rng.randint(0, 99)), "Versand"]))
    with open(out, "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(rows) + "\r\n")


def master(demo, out):
    data = open(demo, "rb").read()
    rng = random.Random(1)
    padding = bytes(rng.getrandbits(8) for _ in range(1024 * 1024 - len(data)))
    whole = data + padding
    if whole.count(NAME) != 1 or whole.count(FIRM) != 1:
        sys.exit("the padding holds a placeholder")
    open(out, "wb").write(whole)


def card(demo_vlx, card_file, out):
    demo = open(demo_vlx, "rb").read().split(b"\r\n")
    own = open(card_file, "rb").read().split(b"\r\n")
    mark = b"---Kundendaten---"
    head = demo[:demo.index(mark)]
    customers = own[own.index(mark) + 1:]
    if customers and customers[-1] == b"":
        customers.pop()
    count = len(customers) // 13
    # Before the mark: the next number ... the customer count (see para_file_make.py).
    head[-1] = str(count).encode()
    head[-10] = str(count % 32767 + 1).encode()
    open(out, "wb").write(b"\r\n".join(head + [mark] + customers) + b"\r\n")


def check(directory, master_file, vlx, count):
    count = int(count)
    data = open(master_file, "rb").read()
    at = data.index(NAME)
    made = sorted(os.listdir(directory))
    if len(made) != count:
        sys.exit("%d customer directories instead of %d" % (len(made), count))
    names = set(order_name(i) for i in range(count))
    for entry in made:
        number, name = entry.split("_", 1)
        copy = open(os.path.join(directory, entry, os.path.basename(master_file)), "rb").read()
        stamped = copy[at:at + 20].decode("cp1252").rstrip()
        if stamped != name or name not in names:
            sys.exit("%s: stamped with %r" % (entry, stamped))
        names.discard(name)
    lines = open(vlx, "rb").read().split(b"\r\n")
    mark = lines.index(b"---Kundendaten---")
    records = (len(lines) - 1 - mark - 1) // 13
    if records != int(lines[mark - 1]):
        sys.exit("the record count in the file does not match its records")
    numbers = [int(lines[mark + 1 + 13 * i]) for i in range(records)]
    if len(set(numbers[-count:])) != count:
        sys.exit("the new records do not have distinct numbers")
    return records


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    if command == "check":
        print(check(*args))
    else:
        {"orders": lambda c, o: orders(int(c), o), "master": master, "card": card}[command](*args)
