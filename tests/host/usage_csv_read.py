"""Reads a usage report's CSV as a spreadsheet's CSV reader would, with Python's own csv module,
and prints its records as JSON: one list of fields per record, the header first.

    python3 usage_csv_read.py REPORT.csv

Strict: a quote out of place, or a record with another number of fields than the header, fails.
"""
import csv
import json
import sys

with open(sys.argv[1], encoding="utf-8-sig", newline="") as report:
    records = list(csv.reader(report, strict=True))
widths = {len(record) for record in records}
if len(widths) != 1:
    sys.exit(f"records of {sorted(widths)} fields")
sys.stdout.buffer.write(json.dumps(records, ensure_ascii=False).encode("utf-8"))
