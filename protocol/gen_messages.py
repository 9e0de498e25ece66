#!/usr/bin/env python3
"""Generates the message catalogue's C++ from protocol/messages.schema.

  gen_messages.py --schema messages.schema --out <dir> --part core
      message_type.{h,cpp}, records.h, server_records.h, message_serializer.h,
      requests.h, server_messages.h and their .cpp files, message_factory_table.cpp
  gen_messages.py --schema messages.schema --out <dir> --part peer
      peer_codecs.{h,cpp} (the server's directions) and message_fields.h

"""
import argparse
import os
import re
import sys

PRIMITIVES = {
    # schema type: (C++ type, BinSerializer kind, default initialiser)
    "bool": ("bool", "Boolean", "false"),
    "int8": ("std::int8_t", "SByte", "0"),
    "uint8": ("std::uint8_t", "Byte", "0"),
    "int16": ("std::int16_t", "Int16", "0"),
    "uint16": ("std::uint16_t", "UInt16", "0"),
    "int32": ("std::int32_t", "Int32", "0"),
    "uint32": ("std::uint32_t", "UInt32", "0"),
    "int64": ("std::int64_t", "Int64", "0"),
    "uint64": ("std::uint64_t", "UInt64", "0"),
    "float32": ("float", "Single", "0"),
    "float64": ("double", "Double", "0"),
    "string": ("std::string", "String", None),
}
# Smallest number of wire bytes of each primitive.
MIN_SIZE = {"bool": 1, "int8": 1, "uint8": 1, "int16": 2, "uint16": 2, "int32": 4,
            "uint32": 4, "int64": 8, "uint64": 8, "float32": 4, "float64": 8, "string": 2}

READER = "Common::FastBinaryReader"
WRITER = "Common::FastBinaryWriter"
SER = "MessageSerializer"


class SchemaError(Exception):
    pass


class Decl:
    def __init__(self, kind, name, ident, group, line):
        self.kind, self.name, self.ident, self.group, self.line = kind, name, ident, group, line
        self.fields = []  # (name, type)


def parse(path):
    decls, cur, group = [], None, None
    groups = {}
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].rstrip()
            if not line.strip():
                continue
            where = f"{path}:{n}"
            if line[0] == " ":
                if cur is None:
                    raise SchemaError(f"{where}: field outside a declaration")
                parts = line.split()
                if len(parts) != 2 or not re.fullmatch(r"m_\w+", parts[0]):
                    raise SchemaError(f"{where}: expected '<m_field> <type>'")
                if any(parts[0] == fn for fn, _ in cur.fields):
                    raise SchemaError(f"{where}: field {parts[0]} repeated")
                cur.fields.append((parts[0], parts[1]))
                continue
            parts = line.split()
            kind = parts[0]
            if kind == "group":
                group = int(parts[1])
                if group in groups or group != len(groups) + 1:
                    raise SchemaError(f"{where}: groups must be numbered 1, 2, ... in order")
                groups[group] = " ".join(parts[2:])
                cur = None
            elif kind in ("record", "s2s"):
                if len(parts) != 2:
                    raise SchemaError(f"{where}: expected '{kind} <Name>'")
                cur = Decl(kind, parts[1], None, None, where)
                decls.append(cur)
            elif kind in ("request", "server"):
                if len(parts) != 3 or group is None:
                    raise SchemaError(f"{where}: expected '{kind} <Name> <id>' inside a group")
                cur = Decl(kind, parts[1], int(parts[2]), group, where)
                decls.append(cur)
            else:
                raise SchemaError(f"{where}: unknown declaration '{kind}'")
    return decls, groups


def check(decls):
    names = {}
    for d in decls:
        if d.name in names:
            raise SchemaError(f"{d.line}: {d.name} declared twice")
        names[d.name] = d
    records = {d.name: d for d in decls if d.kind in ("record", "s2s")}
    ids = {}
    last = {}
    for d in decls:
        if d.kind in ("request", "server"):
            prefix = "U2GS_" if d.kind == "request" else "GS2U_"
            if not d.name.startswith(prefix):
                raise SchemaError(f"{d.line}: a {d.kind} is named {prefix}...")
            if not 0 < d.ident <= 0xFFFF:
                raise SchemaError(f"{d.line}: identifier outside 1..65535")
            if d.ident in ids:
                raise SchemaError(f"{d.line}: identifier {d.ident} also used by {ids[d.ident]}")
            ids[d.ident] = d.name
            if d.ident <= last.get(d.group, 0):
                raise SchemaError(f"{d.line}: identifiers of a group stand in ascending order")
            last[d.group] = d.ident
        for fname, ftype in d.fields:
            inner = list_inner(ftype)
            t = inner if inner is not None else ftype
            if t not in PRIMITIVES and t not in records:
                raise SchemaError(f"{d.line}: {d.name}.{fname}: unknown type {ftype}")
            if t in records and records[t].kind != "record":
                raise SchemaError(f"{d.line}: {d.name}.{fname}: server-to-server records do not nest")
    return records


def list_inner(t):
    m = re.fullmatch(r"list<(\w+)>", t)
    return m.group(1) if m else None


def order_records(records):
    """Dependency order (a record after the records it holds), ties by name."""
    done, out = set(), []

    def visit(name, stack):
        if name in done:
            return
        if name in stack:
            raise SchemaError(f"records nest in a cycle through {name}")
        for _, ftype in records[name].fields:
            t = list_inner(ftype) or ftype
            if t in records:
                visit(t, stack | {name})
        done.add(name)
        out.append(records[name])

    for name in sorted(records):
        visit(name, set())
    return out


def min_size(records, t, memo={}):
    if t in MIN_SIZE:
        return MIN_SIZE[t]
    if list_inner(t) is not None:
        return 2
    if t not in memo:
        memo[t] = sum(min_size(records, ft) for _, ft in records[t].fields)
    return memo[t]


# ---- C++ fragments ------------------------------------------------------------

def cpp_type(t):
    inner = list_inner(t)
    if inner is not None:
        return f"std::vector<{cpp_type_elem(inner)}>"
    if t in PRIMITIVES:
        return PRIMITIVES[t][0]
    return t


def cpp_type_elem(t):
    return PRIMITIVES[t][0] if t in PRIMITIVES else t


def field_decl(name, t):
    ct = cpp_type(t)
    if t in PRIMITIVES and PRIMITIVES[t][2] is not None:
        return f"    {ct} {name} = {PRIMITIVES[t][2]};"
    return f"    {ct} {name};"


def read_stmt(target, t, reader="reader"):
    inner = list_inner(t)
    if inner is not None:
        kind = PRIMITIVES[inner][1] if inner in PRIMITIVES else inner
        return f"{target} = {SER}::ReadList_{kind}({reader});"
    if t in PRIMITIVES:
        return f"{target} = {SER}::Read_{PRIMITIVES[t][1]}({reader});"
    return f"{target} = {SER}::Read_{t}({reader});"


def write_stmt(source, t, writer="writer"):
    inner = list_inner(t)
    if inner is not None:
        kind = PRIMITIVES[inner][1] if inner in PRIMITIVES else inner
        return f"{SER}::WriteList_{kind}({writer}, {source});"
    if t in PRIMITIVES:
        return f"{SER}::Write_{PRIMITIVES[t][1]}({writer}, {source});"
    return f"{SER}::Write_{t}({writer}, {source});"


def reset_stmts(fields, obj=""):
    out = []
    for name, t in fields:
        if t in PRIMITIVES:
            out.append(f"    {obj}{name} = {PRIMITIVES[t][2] or '{}'};" if t != "string"
                       else f"    {obj}{name}.clear();")
        elif list_inner(t) is not None:
            out.append(f"    {obj}{name}.clear();")
        else:
            out.append(f"    {obj}{name} = {t}{{}};")
    return out


def body_reader(fields, obj, reader="reader"):
    return [f"    {read_stmt(obj + n, t, reader)}" for n, t in fields]


def body_writer(fields, obj, writer="writer"):
    return [f"    {write_stmt(obj + n, t, writer)}" for n, t in fields]


HEADER_NOTE = "// Generated by protocol/gen_messages.py from protocol/messages.schema. Do not edit.\n"


def gen_message_type(msgs, groups):
    h = [HEADER_NOTE,
         "// Identifiers of every game-server message; the frame header carries them as uint16.",
         "#pragma once", "#include <array>", "#include <cstdint>", "#include <string_view>", "",
         "namespace Network::Messages {", "",
         "// Declared by feature group, ascending within a group; the values are shared with the server.",
         "enum MessageType : std::int32_t {", "    MSG_Undefined = 0,"]
    group = None
    for m in msgs:
        if m.group != group:
            group = m.group
            h.append(f"    // {group}. {groups[group]}")
        h.append(f"    MSG_{m.name} = {m.ident},")
    h += ["};", "",
          f"inline constexpr std::size_t kMessageTypeCount = {len(msgs) + 1};  // with MSG_Undefined",
          "// Every value in declaration order, MSG_Undefined first.",
          "extern const std::array<MessageType, kMessageTypeCount> kAllMessageTypes;", "",
          "// The enumerator's name (\"MSG_U2GS_Login\") for logs; \"Unknown\" for other values.",
          "std::string_view MessageTypeName(MessageType type);", "",
          "}  // namespace Network::Messages", ""]
    c = [HEADER_NOTE, '#include "protocol/messages/message_type.h"', "",
         "namespace Network::Messages {", "",
         "const std::array<MessageType, kMessageTypeCount> kAllMessageTypes = {",
         "    MSG_Undefined,"]
    c += [f"    MSG_{m.name}," for m in msgs]
    c += ["};", "", "std::string_view MessageTypeName(MessageType type) {", "    switch (type) {",
          '        case MSG_Undefined: return "MSG_Undefined";']
    c += [f'        case MSG_{m.name}: return "MSG_{m.name}";' for m in msgs]
    c += ["    }", '    return "Unknown";', "}", "", "}  // namespace Network::Messages", ""]
    return "\n".join(h), "\n".join(c)


def record_class(r):
    out = [f"class {r.name} final : public SerializeAble {{", "public:"]
    out += [field_decl(n, t) for n, t in r.fields]
    out += ["",
            "    void DoReset() override;",
            f"    std::int32_t Serialize({WRITER}& writer) const override;",
            f"    std::int32_t Deserialize({READER}& reader) override;",
            f"    bool operator==(const {r.name}&) const = default;",
            "};", ""]
    return out


def gen_records_header(recs, kind, title, includes):
    h = [HEADER_NOTE, f"// {title}", "#pragma once", "#include <cstdint>",
         "#include <string>", "#include <vector>", "", '#include "protocol/serialize_able.h"']
    h += [f'#include "{i}"' for i in includes]
    h += ["", "namespace Network::Messages {", ""]
    for r in recs:
        h += record_class(r)
    h += ["}  // namespace Network::Messages", ""]
    return "\n".join(h)


def gen_serializer_header(all_recs):
    h = [HEADER_NOTE,
         "// The codec of every record: one read, write, list read and list write per record,",
         "// beside the primitive codec it extends.",
         "#pragma once", "#include <vector>", "",
         '#include "protocol/bin_serializer.h"',
         '#include "protocol/messages/records.h"',
         '#include "protocol/messages/server_records.h"', "",
         "namespace Network::Messages {", "",
         "class MessageSerializer : public Common::BinSerializer {", "public:",
         "    // Read_X always gives a record (a failed read leaves the reader failed).",
         "    // ReadList_X gives an empty list for a count of 0 or less and on a failed read.",
         "    // WriteList_X writes count 0 for an empty list; a list of more than 32767",
         "    // records is refused (logged) and fails the writer."]
    for r in all_recs:
        n = r.name
        h += [f"    static {n} Read_{n}({READER}& reader);",
              f"    static std::vector<{n}> ReadList_{n}({READER}& reader);",
              f"    static void Write_{n}({WRITER}& writer, const {n}& value);",
              f"    static void WriteList_{n}({WRITER}& writer, const std::vector<{n}>& list);"]
    h += ["};", "", "}  // namespace Network::Messages", ""]
    return "\n".join(h)


def gen_records_cpp(all_recs, records):
    c = [HEADER_NOTE, '#include "protocol/messages/message_serializer.h"', "",
         "namespace Network::Messages {", ""]
    for r in all_recs:
        n = r.name
        c += [f"void {n}::DoReset() {{"] + reset_stmts(r.fields) + ["}", ""]
        c += [f"std::int32_t {n}::Serialize({WRITER}& writer) const {{",
              "    const std::size_t start = writer.Position();"]
        c += body_writer(r.fields, "")
        c += ["    return static_cast<std::int32_t>(writer.Position() - start);", "}", ""]
        c += [f"std::int32_t {n}::Deserialize({READER}& reader) {{",
              "    const std::size_t start = reader.Position();"]
        c += body_reader(r.fields, "")
        c += ["    return static_cast<std::int32_t>(reader.Position() - start);", "}", ""]
        ms = min_size(records, n)
        c += [f"{n} {SER}::Read_{n}({READER}& reader) {{",
              f"    {n} value;", "    value.Deserialize(reader);", "    return value;", "}", "",
              f"std::vector<{n}> {SER}::ReadList_{n}({READER}& reader) {{",
              "    const std::int16_t count = reader.ReadInt16();",
              "    if (count <= 0) return {};",
              f"    // Each element takes at least {ms} bytes: a count the body cannot hold fails",
              "    // here, before anything is allocated for it.",
              f"    if (static_cast<std::size_t>(count) * {ms} > reader.Remaining()) {{",
              "        reader.Fail();", "        return {};", "    }",
              f"    std::vector<{n}> list;", "    list.reserve(static_cast<std::size_t>(count));",
              "    for (std::int16_t i = 0; i < count; ++i) {",
              f"        list.push_back(Read_{n}(reader));",
              "        if (reader.Failed()) return {};", "    }",
              "    return list;", "}", "",
              f"void {SER}::Write_{n}({WRITER}& writer, const {n}& value) {{ value.Serialize(writer); }}", "",
              f"void {SER}::WriteList_{n}({WRITER}& writer, const std::vector<{n}>& list) {{",
              '    if (!WriteCount(writer, list.size(), "list")) return;',
              "    for (const auto& element : list) element.Serialize(writer);", "}", ""]
    c += ["}  // namespace Network::Messages", ""]
    return "\n".join(c)


def gen_requests(reqs):
    h = [HEADER_NOTE,
         "// Requests, client to game server. Each class has one shared instance that its",
         "// sender fills and queues; the channel encodes it later with Serialize.",
         "#pragma once", "#include <cstdint>", "#include <string>",
         "#include <vector>", "", '#include "protocol/base_message.h"', "",
         "namespace Network::Messages {", ""]
    c = [HEADER_NOTE, '#include "protocol/messages/requests.h"', "",
         '#include "protocol/messages/message_serializer.h"', "",
         "namespace Network::Messages {", ""]
    for m in reqs:
        n = m.name
        h += [f"class {n} final : public BaseMessage {{", "public:",
              f"    static constexpr MessageType ID = MSG_{n};",
              f"    static {n}& sharedInstance();  // made on first use, kept for the run", ""]
        h += [field_decl(fn, t) for fn, t in m.fields]
        if m.fields:
            h.append("")
        h += ["    MessageType GetId() const override { return ID; }"]
        if m.fields:
            h += ["    void DoReset() override;"]
        h += [f"    std::int32_t Serialize({WRITER}& writer) const override;",
              f"    bool operator==(const {n}&) const = default;", "};", ""]
        c += [f"{n}& {n}::sharedInstance() {{", f"    static {n} instance;", "    return instance;", "}", ""]
        if m.fields:
            c += [f"void {n}::DoReset() {{"] + reset_stmts(m.fields) + ["}", ""]
            c += [f"std::int32_t {n}::Serialize({WRITER}& writer) const {{",
                  "    const std::size_t start = writer.Position();"]
            c += body_writer(m.fields, "")
            c += ["    return static_cast<std::int32_t>(writer.Position() - start);", "}", ""]
        else:
            c += [f"std::int32_t {n}::Serialize({WRITER}&) const {{ return 0; }}", ""]
    h += ["}  // namespace Network::Messages", ""]
    c += ["}  // namespace Network::Messages", ""]
    return "\n".join(h), "\n".join(c)


def gen_server_messages(srvs):
    h = [HEADER_NOTE,
         "// Server messages, game server to client. The factory makes one per received frame",
         "// with the class's Create, which reads the body.",
         "#pragma once", "#include <cstdint>", "#include <memory>",
         "#include <string>", "#include <vector>", "", '#include "protocol/base_message.h"',
         '#include "protocol/messages/records.h"', "",
         "namespace Network::Messages {", ""]
    c = [HEADER_NOTE, '#include "protocol/messages/server_messages.h"', "",
         '#include "protocol/messages/message_serializer.h"', "",
         "namespace Network::Messages {", ""]
    for m in srvs:
        n = m.name
        h += [f"class {n} final : public BaseMessage {{", "public:",
              f"    static constexpr MessageType ID = MSG_{n};",
              "    // A new message read from the body; nothing when the body is short or malformed",
              "    // (the reader is then failed).",
              f"    static std::unique_ptr<BaseMessage> Create({READER}& reader);", ""]
        h += [field_decl(fn, t) for fn, t in m.fields]
        if m.fields:
            h.append("")
        h += ["    MessageType GetId() const override { return ID; }",
              f"    std::int32_t Deserialize({READER}& reader) override;",
              f"    bool operator==(const {n}&) const = default;", "};", ""]
        c += [f"std::unique_ptr<BaseMessage> {n}::Create({READER}& reader) {{",
              f"    auto message = std::make_unique<{n}>();",
              "    message->Deserialize(reader);",
              "    if (reader.Failed()) return nullptr;",
              "    return message;", "}", ""]
        if m.fields:
            c += [f"std::int32_t {n}::Deserialize({READER}& reader) {{",
                  "    const std::size_t start = reader.Position();"]
            c += body_reader(m.fields, "")
            c += ["    return static_cast<std::int32_t>(reader.Position() - start);", "}", ""]
        else:
            c += [f"std::int32_t {n}::Deserialize({READER}&) {{ return 0; }}", ""]
    h += ["}  // namespace Network::Messages", ""]
    c += ["}  // namespace Network::Messages", ""]
    return "\n".join(h), "\n".join(c)


def gen_factory_table(srvs):
    c = [HEADER_NOTE, '#include "protocol/message_factory.h"', "",
         '#include "protocol/messages/server_messages.h"', "",
         "namespace Network::Messages {", "",
         "void MessageFactory::Initialize() {"]
    for m in sorted(srvs, key=lambda m: m.ident):
        c.append(f"    RegisterMessageId<{m.name}>(MSG_{m.name});")
    c += ["}", "", "}  // namespace Network::Messages", ""]
    return "\n".join(c)


def gen_peer(reqs, srvs, recs_all):
    h = [HEADER_NOTE,
         "// The server's side of the catalogue: encoding server messages and decoding requests,",
         "// for the loopback server and the round-trip tests. The game does not link this.",
         "#pragma once", "#include <cstdint>", "#include <memory>", "",
         '#include "protocol/messages.h"', "",
         "namespace Network::Messages::Peer {", "",
         "// Writes a server message's body; returns the bytes written (check writer.Failed()).",
         ]
    h += [f"std::int32_t Encode(const {m.name}& message, {WRITER}& writer);" for m in srvs]
    h += ["", "// Reads a request's body into message; returns the bytes read (check reader.Failed())."]
    h += [f"std::int32_t Decode({m.name}& message, {READER}& reader);" for m in reqs]
    h += ["",
          "// A new request of the identifier's class read from the body; nothing for an",
          "// identifier that is not a request's, and nothing when the body is short or malformed.",
          f"std::unique_ptr<BaseMessage> DecodeRequest(std::int32_t id, {READER}& reader);",
          "// Writes the body of any server message; false when the message is not one.",
          f"bool EncodeServerMessage(const BaseMessage& message, {WRITER}& writer);",
          "// Same class and equal fields.",
          "bool Equals(const BaseMessage& a, const BaseMessage& b);", "",
          "}  // namespace Network::Messages::Peer", ""]
    c = [HEADER_NOTE, '#include "protocol/peer/peer_codecs.h"', "",
         "namespace Network::Messages::Peer {", ""]
    for m in srvs:
        c += [f"std::int32_t Encode(const {m.name}& message, {WRITER}& writer) {{"]
        if not m.fields:
            c += ["    (void)message;", "    (void)writer;", "    return 0;", "}", ""]
            continue
        c += ["    const std::size_t start = writer.Position();"]
        c += body_writer(m.fields, "message.")
        c += ["    return static_cast<std::int32_t>(writer.Position() - start);", "}", ""]
    for m in reqs:
        c += [f"std::int32_t Decode({m.name}& message, {READER}& reader) {{"]
        if not m.fields:
            c += ["    (void)message;", "    (void)reader;", "    return 0;", "}", ""]
            continue
        c += ["    const std::size_t start = reader.Position();"]
        c += body_reader(m.fields, "message.")
        c += ["    return static_cast<std::int32_t>(reader.Position() - start);", "}", ""]
    c += [f"std::unique_ptr<BaseMessage> DecodeRequest(std::int32_t id, {READER}& reader) {{",
          "    switch (id) {"]
    for m in reqs:
        c += [f"        case MSG_{m.name}: {{",
              f"            auto message = std::make_unique<{m.name}>();",
              "            Decode(*message, reader);",
              "            if (reader.Failed()) return nullptr;",
              "            return message;", "        }"]
    c += ["        default: return nullptr;", "    }", "}", "",
          f"bool EncodeServerMessage(const BaseMessage& message, {WRITER}& writer) {{",
          "    switch (message.GetId()) {"]
    for m in srvs:
        c += [f"        case MSG_{m.name}: Encode(static_cast<const {m.name}&>(message), writer); return true;"]
    c += ["        default: return false;", "    }", "}", "",
          "bool Equals(const BaseMessage& a, const BaseMessage& b) {",
          "    if (a.GetId() != b.GetId()) return false;",
          "    switch (a.GetId()) {"]
    for m in reqs + srvs:
        c += [f"        case MSG_{m.name}: return static_cast<const {m.name}&>(a) == static_cast<const {m.name}&>(b);"]
    c += ["        default: return false;", "    }", "}", "",
          "}  // namespace Network::Messages::Peer", ""]

    f = [HEADER_NOTE,
         "// Field lists of every generated class, for code that walks any message or record",
         "// (the round-trip tests fill and compare every type through them).",
         "#pragma once", "#include <string_view>", "#include <tuple>", "",
         '#include "protocol/messages.h"', "",
         "namespace Network::Messages::Fields {", "",
         "// Calls visit(name, field) for each field, in wire order."]
    for r in recs_all + reqs + srvs:
        for const in ("", "const "):
            f += ["template <class V>", f"void ForEach({const}{r.name}& value, V&& visit) {{"]
            if not r.fields:
                f += ["    (void)value;", "    (void)visit;"]
            f += [f'    visit("{n}", value.{n});' for n, _ in r.fields]
            f += ["}", ""]
    f += ["// The class name, as in the schema.",
          "template <class T>", "inline constexpr std::string_view kName = \"\";"]
    f += [f'template <> inline constexpr std::string_view kName<{r.name}> = "{r.name}";'
          for r in recs_all + reqs + srvs]
    f += ["", "using Records = std::tuple<" + ", ".join(r.name for r in recs_all if r.kind == "record") + ">;",
          "using ServerRecords = std::tuple<" + ", ".join(r.name for r in recs_all if r.kind == "s2s") + ">;",
          "using Requests = std::tuple<" + ", ".join(m.name for m in reqs) + ">;",
          "using ServerMessages = std::tuple<" + ", ".join(m.name for m in srvs) + ">;", "",
          "}  // namespace Network::Messages::Fields", ""]
    return "\n".join(h), "\n".join(c), "\n".join(f)


def write_if_changed(path, text):
    # Always rewritten: the build reruns the generator only when the schema or this
    # script changed, and every output must then be newer than both.
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--schema", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--part", choices=["core", "peer"], required=True)
    args = ap.parse_args()
    try:
        decls, groups = parse(args.schema)
        records = check(decls)
    except SchemaError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    ordered = order_records(records)
    protocol_recs = [r for r in ordered if r.kind == "record"]
    server_recs = [r for r in ordered if r.kind == "s2s"]
    msgs = [d for d in decls if d.kind in ("request", "server")]
    reqs = [m for m in msgs if m.kind == "request"]
    srvs = [m for m in msgs if m.kind == "server"]
    out = args.out
    if args.part == "core":
        h, c = gen_message_type(msgs, groups)
        write_if_changed(f"{out}/message_type.h", h)
        write_if_changed(f"{out}/message_type.cpp", c)
        write_if_changed(f"{out}/records.h", gen_records_header(
            protocol_recs, "record", "Protocol records nested in server messages.", []))
        write_if_changed(f"{out}/server_records.h", gen_records_header(
            server_recs, "s2s",
            "Records the game server exchanges with its peer servers; the client sends none.",
            ["protocol/messages/records.h"]))
        write_if_changed(f"{out}/message_serializer.h", gen_serializer_header(protocol_recs + server_recs))
        write_if_changed(f"{out}/records.cpp", gen_records_cpp(protocol_recs + server_recs, records))
        h, c = gen_requests(reqs)
        write_if_changed(f"{out}/requests.h", h)
        write_if_changed(f"{out}/requests.cpp", c)
        h, c = gen_server_messages(srvs)
        write_if_changed(f"{out}/server_messages.h", h)
        write_if_changed(f"{out}/server_messages.cpp", c)
        write_if_changed(f"{out}/message_factory_table.cpp", gen_factory_table(srvs))
    else:
        h, c, f = gen_peer(reqs, srvs, protocol_recs + server_recs)
        write_if_changed(f"{out}/peer_codecs.h", h)
        write_if_changed(f"{out}/peer_codecs.cpp", c)
        write_if_changed(f"{out}/message_fields.h", f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
