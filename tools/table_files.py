"""Reads config/tables.schema and the text tables of data/DataTables.

Shared by the tools that write or read the sample tables.
"""
import os
import sys


def schema(path):
    """Table name -> [(column, type)] after Id, in cell order."""
    tables, current = {}, None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if parts[0] == "table":
                current = tables.setdefault(parts[1], [])
            elif current is not None:
                current.append((parts[0], parts[1]))
    return tables


def read_table(folder, columns, name):
    """The rows of a text table as dicts keyed by column name, in file order."""
    cols = [("Id", "int")] + columns[name]
    rows = []
    with open(os.path.join(folder, name + ".txt"), encoding="utf-8") as f:
        for n, raw in enumerate(f, start=1):
            line = raw.rstrip("\r\n")
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")[1:]
            if len(cells) < len(cols):
                sys.exit(f"{name}.txt line {n}: {len(cells)} cells, expected {len(cols)}")
            row = {}
            for (col, kind), cell in zip(cols, cells):
                try:
                    row[col] = int(cell) if kind == "int" else float(cell) if kind == "float" else cell
                except ValueError:
                    sys.exit(f"{name}.txt line {n}: {col} '{cell}' is not {kind}")
            rows.append(row)
    return rows


def schema_columns(path):
    """Table name -> column names after Id, in cell order."""
    return {name: [col for col, _ in cols] for name, cols in schema(path).items()}
