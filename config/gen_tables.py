#!/usr/bin/env python3
"""Generates the row classes of the configuration tables from tables.schema.

Usage: gen_tables.py <schema> <out_dir> <parts>
Writes <out_dir>/data_rows.h (the row classes), <out_dir>/data_rows.cpp (the registry)
and <out_dir>/data_rows_0.cpp .. data_rows_<parts-1>.cpp, which share the row classes
out between them so that no one file takes long to compile.
"""
import os
import re
import sys

TYPES = {
    # schema type: (C++ field type, getter return type, text read, binary read, binary write, ColumnType)
    "int": ("int", "int", "ReadInt", "ReadInt", "Write7BitEncodedInt", "Int"),
    "float": ("float", "float", "ReadFloat", "ReadFloat", "WriteFloat", "Float"),
    "string": ("std::string", "const std::string&", "ReadString", "ReadString", "WriteString", "String"),
    "bool": ("bool", "bool", "ReadBool", "ReadBool", "WriteBool", "Bool"),
    "Vector2": ("Vector2", "Vector2", "ReadVector2", "ReadVector2", "WriteVector2", "Vector2"),
}

CPP_KEYWORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char
char8_t char16_t char32_t class compl concept const consteval constexpr constinit const_cast continue
co_await co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq nullptr
operator or or_eq private protected public register reinterpret_cast requires return short signed
sizeof static static_assert static_cast struct switch template this thread_local throw true try typedef
typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq""".split())

RESERVED_MEMBERS = {"ParseDataRow", "ParseText", "ParseBinary", "WriteBinary", "kTableName"}

IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
TABLE_NAME = re.compile(r"^[A-Za-z0-9]+$")  # no '_': it separates the variant


class SchemaError(Exception):
    pass


def parse(path):
    tables = []
    current = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            where = f"{path}:{number}"
            if words[0] == "table":
                if len(words) != 2 or not TABLE_NAME.match(words[1]):
                    raise SchemaError(f"{where}: expected 'table <Name>' with letters and digits only")
                name = words[1]
                if any(t["name"] == name for t in tables):
                    raise SchemaError(f"{where}: table '{name}' is declared twice")
                current = {"name": name, "columns": []}
                tables.append(current)
                continue
            if current is None:
                raise SchemaError(f"{where}: column outside a table")
            if len(words) != 2:
                raise SchemaError(f"{where}: expected '<Column> <type>'")
            column, kind = words
            if not IDENT.match(column):
                raise SchemaError(f"{where}: column '{column}' is not an identifier")
            if column == "Id":
                raise SchemaError(f"{where}: Id is implicit")
            if kind not in TYPES:
                raise SchemaError(f"{where}: unknown type '{kind}' (one of {', '.join(TYPES)})")
            if column in RESERVED_MEMBERS:
                raise SchemaError(f"{where}: column '{column}' clashes with a member of every row class")
            if any(c["name"] == column for c in current["columns"]):
                raise SchemaError(f"{where}: column '{column}' is declared twice in '{current['name']}'")
            current["columns"].append({"name": column, "type": kind})
    if not tables:
        raise SchemaError(f"{path}: no tables")
    return tables


def member(column):
    return "m_" + column["name"]


def getter(column):
    name = column["name"]
    return name + "_" if name in CPP_KEYWORDS else name


GENERATED = "// Generated from config/tables.schema by config/gen_tables.py: edit the schema, not this file."


def header(tables):
    out = []
    w = out.append
    w(GENERATED)
    w("#pragma once")
    w('#include "config/cell_types.h"')
    w('#include "config/data_row_base.h"')
    w("")
    w("#include <cstdint>")
    w("#include <span>")
    w("#include <string>")
    w("#include <string_view>")
    w("#include <vector>")
    w("")
    w("namespace OrvelKit {")
    for t in tables:
        cls = "DR" + t["name"]
        w("")
        w(f"class {cls} final : public DataRowBase {{")
        w("public:")
        w(f'    static constexpr std::string_view kTableName = "{t["name"]}";')
        w("")
        w("    int Id() const override { return m_Id; }")
        for c in t["columns"]:
            w(f"    {TYPES[c['type']][1]} {getter(c)}() const {{ return {member(c)}; }}")
        w("")
        w("    bool ParseDataRow(std::string_view textRow, void* userData) override;")
        w("    bool ParseDataRow(std::span<const std::uint8_t> binaryRow, void* userData) override;")
        w("    // As ParseDataRow, and on failure *error (when given) names the column and the reason.")
        w("    bool ParseText(std::string_view textRow, std::string* error);")
        w("    bool ParseBinary(std::span<const std::uint8_t> binaryRow, std::string* error);")
        w("    // Appends the binary row data (Id and every column, without the length prefix).")
        w("    void WriteBinary(std::vector<std::uint8_t>& out) const;")
        w(f"    friend bool operator==(const {cls}& a, const {cls}& b);")
        w("")
        w("private:")
        w("    int m_Id = 0;")
        for c in t["columns"]:
            init = {"int": " = 0", "float": " = 0.0f", "bool": " = false", "string": "", "Vector2": "{}"}[c["type"]]
            w(f"    {TYPES[c['type']][0]} {member(c)}{init};")
        w("};")
    w("")
    w("// Calls visitor.template operator()<DR...>() for the row class of a table name without")
    w("// variant (\"Build\"); false when no row class has that name (exact letter case).")
    w("template <typename Visitor>")
    w("bool VisitRowClass(std::string_view tableName, Visitor&& visitor) {")
    for t in tables:
        w(f'    if (tableName == "{t["name"]}") {{ visitor.template operator()<DR{t["name"]}>(); return true; }}')
    w("    return false;")
    w("}")
    w("")
    w("}  // namespace OrvelKit")
    w("")
    return "\n".join(out)


def loader_function(t):
    return f"Make{t['name']}Loader"


def table_function(t):
    return f"GetOrCreate{t['name']}Table"


def split(tables, parts):
    """Deals the tables into `parts` groups of about equal weight, in schema order.
    A table costs its typed-table instantiation plus a little per column."""
    weights = [8 + len(t["columns"]) for t in tables]
    total = sum(weights)
    groups = [[] for _ in range(parts)]
    done = 0
    for t, weight in zip(tables, weights):
        index = min(parts - 1, done * parts // total)
        groups[index].append(t)
        done += weight
    return groups


def part_source(tables):
    """The row classes of some tables, and the only instantiation of their typed tables."""
    out = []
    w = out.append
    w(GENERATED)
    w('#include "config/data_rows.h"')
    w("")
    w('#include "config/data_table_loader.h"')
    w('#include "config/row_io.h"')
    w('#include "platform/framework/data_table_component.h"')
    w("")
    w("#include <memory>")
    w("#include <string>")
    w("#include <utility>")
    w("")
    if tables:
        # The typed tables in full, here once; other files only reach their accessors.
        for t in tables:
            w(f"template class Framework::DataTable<OrvelKit::DR{t['name']}>;")
        w("")
    w("namespace OrvelKit {")
    if tables:
        w("")
        w("namespace {")
        w("template <typename T>")
        w("Framework::DataTableBase& GetOrCreateTable(Framework::DataTableComponent& component, std::string_view name) {")
        w("    if (auto* table = component.GetDataTable<T>(name)) return *table;")
        w("    return component.CreateDataTable<T>(name);")
        w("}")
        w("}  // namespace")
    for t in tables:
        cls = "DR" + t["name"]
        cols = t["columns"]
        w("")
        w(f"bool {cls}::ParseDataRow(std::string_view textRow, void*) {{ return ParseText(textRow, nullptr); }}")
        w(f"bool {cls}::ParseDataRow(std::span<const std::uint8_t> binaryRow, void*) {{ return ParseBinary(binaryRow, nullptr); }}")
        w("")
        w(f"bool {cls}::ParseText(std::string_view textRow, std::string* error) {{")
        w("    TextCellReader r(textRow);")
        w('    r.Column("Id");')
        w("    r.ReadInt(m_Id);")
        for c in cols:
            w(f'    r.Column("{c["name"]}");')
            w(f"    r.{TYPES[c['type']][2]}({member(c)});")
        w("    return r.Finish(error);")
        w("}")
        w("")
        w(f"bool {cls}::ParseBinary(std::span<const std::uint8_t> binaryRow, std::string* error) {{")
        w("    BinaryRowReader r(binaryRow);")
        w('    r.Column("Id");')
        w("    r.ReadInt(m_Id);")
        for c in cols:
            w(f'    r.Column("{c["name"]}");')
            w(f"    r.{TYPES[c['type']][3]}({member(c)});")
        w("    return r.Finish(error);")
        w("}")
        w("")
        w(f"void {cls}::WriteBinary(std::vector<std::uint8_t>& out) const {{")
        w("    BinaryRowWriter wr(out);")
        w("    wr.Write7BitEncodedInt(m_Id);")
        for c in cols:
            w(f"    wr.{TYPES[c['type']][4]}({member(c)});")
        w("}")
        w("")
        eq = " && ".join(["a.m_Id == b.m_Id"] + [f"a.{member(c)} == b.{member(c)}" for c in cols])
        w(f"bool operator==(const {cls}& a, const {cls}& b) {{ return {eq}; }}")
        w("")
        w(f"std::unique_ptr<IDataTableLoader> {loader_function(t)}(std::string name) {{")
        w(f"    return MakeDataTableLoader<{cls}>(std::move(name));")
        w("}")
        w(f"Framework::DataTableBase& {table_function(t)}(Framework::DataTableComponent& component, std::string_view name) {{")
        w(f"    return GetOrCreateTable<{cls}>(component, name);")
        w("}")
    w("")
    w("}  // namespace OrvelKit")
    w("")
    return "\n".join(out)


def registry_source(tables):
    """The registry of row classes; it reaches each typed table through its part's functions."""
    out = []
    w = out.append
    w(GENERATED)
    w('#include "config/table_registry.h"')
    w("")
    w("namespace OrvelKit {")
    w("")
    for t in tables:
        w(f"std::unique_ptr<IDataTableLoader> {loader_function(t)}(std::string name);")
        w(f"Framework::DataTableBase& {table_function(t)}(Framework::DataTableComponent& component, std::string_view name);")
    w("")
    w("namespace {")
    for t in tables:
        if t["columns"]:
            items = ", ".join(f'{{"{c["name"]}", ColumnType::{TYPES[c["type"]][5]}}}' for c in t["columns"])
            w(f"constexpr ColumnInfo k{t['name']}Columns[] = {{{items}}};")
    w("")
    w("constexpr RowClassInfo kRowClasses[] = {")
    for t in tables:
        cols = f"k{t['name']}Columns" if t["columns"] else "{}"
        w(f'    {{"{t["name"]}", "DR{t["name"]}", {cols}, &{loader_function(t)}, &{table_function(t)}}},')
    w("};")
    w("}  // namespace")
    w("")
    w("std::span<const RowClassInfo> AllRowClasses() { return kRowClasses; }")
    w("")
    w("}  // namespace OrvelKit")
    w("")
    return "\n".join(out)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) != 4 or not sys.argv[3].isdigit() or int(sys.argv[3]) < 1:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        tables = parse(sys.argv[1])
    except SchemaError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    out_dir = sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    write_if_changed(os.path.join(out_dir, "data_rows.h"), header(tables))
    write_if_changed(os.path.join(out_dir, "data_rows.cpp"), registry_source(tables))
    for index, part in enumerate(split(tables, int(sys.argv[3]))):
        write_if_changed(os.path.join(out_dir, f"data_rows_{index}.cpp"), part_source(part))
    return 0


if __name__ == "__main__":
    sys.exit(main())
