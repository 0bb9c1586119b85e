#!/usr/bin/python3
# The "other application" as a GTK 3 program: one window with an entry that writes everything it
# holds to a file after each change.  gtk_entry.py --output FILE
import argparse
import os

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--output", required=True)
args = parser.parse_args()


def write(text):
    tmp = args.output + ".part"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, args.output)


window = Gtk.Window(title="Brimvel GTK test field")
entry = Gtk.Entry()
entry.connect("changed", lambda e: write(e.get_text()))
window.add(entry)
window.connect("destroy", Gtk.main_quit)
window.set_default_size(600, 60)
write("")
window.show_all()
entry.grab_focus()
Gtk.main()
