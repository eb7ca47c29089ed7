#!/usr/bin/env python3
"""Works out the checksum a Chromium-family browser computes for a Bookmarks file, written
independently of the organizer from the description of the browser's bookmark codec: MD5
over each node depth first (roots bookmark_bar, other, synced), a folder adding its id, its
name as UTF-16LE and "folder", a bookmark its id, name as UTF-16LE, "url" and its address.
Usage: chromium_checksum.py Bookmarks"""
import hashlib
import json
import sys


def feed(md5, node):
    md5.update(node["id"].encode("utf-8"))
    md5.update(node.get("name", "").encode("utf-16-le"))
    if node["type"] == "url":
        md5.update(b"url")
        md5.update(node["url"].encode("utf-8"))
    else:
        md5.update(b"folder")
        for child in node["children"]:
            feed(md5, child)


with open(sys.argv[1], encoding="utf-8") as f:
    roots = json.load(f)["roots"]
md5 = hashlib.md5()
for key in ("bookmark_bar", "other", "synced"):
    feed(md5, roots[key])
print(md5.hexdigest())
