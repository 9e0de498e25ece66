#!/usr/bin/env python3
"""Generates the game's event classes from events.schema.

Usage: gen_events.py <schema> <out_dir>
Writes <out_dir>/<file>.h for every file section, <out_dir>/all_events.h, and
<out_dir>/event_catalogue.cpp (the catalogue of every class, see game/event_catalogue.h).
"""
import re
import sys

SCALARS = {
    "int8": "std::int8_t",
    "int16": "std::int16_t",
    "int32": "std::int32_t",
    "int64": "std::int64_t",
    "bool": "bool",
    "float": "float",
    "double": "double",
    "text": "std::string",
    "AdType": "std::int32_t",
    "CostType": "::OrvelGame::CostType",
    "ResourceType": "::OrvelGame::Constant::ResourceType",
    "BuildType": "::OrvelGame::BuildType",
    "BuffType": "::OrvelGame::BuffType",
    "EventType": "::OrvelGame::EventType",
    "UIEffectType": "::OrvelGame::UIEffectType",
    "BuildState": "::OrvelGame::Constant::BuildState",
    "MessageType": "::Network::Messages::MessageType",
    "ENotifyType": "::OrvelGame::ENotifyType",
    "CloudNotify": "std::shared_ptr<const ::OrvelGame::ICloudNotify>",
    "CloudMail": "std::shared_ptr<const ::OrvelGame::ICloudMail>",
    "object": "::Framework::AnyRef",
    "entitydata": "::OrvelKit::EntityData*",
    "logictype": "const std::type_info*",
    "showcallback": "std::function<void(::Framework::AnyRef entity)>",
}
RECORDS = {
    "BattleReport", "Box", "Building", "CityRank", "Coach", "DrawData", "Equip", "EquipType", "Invite",
    "Item", "Mail", "MailStatus", "SeasonChapterRank", "ShopCount", "TaskData",
}
IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
NAMESPACE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$")
FACTORIES = {"Create", "Fill", "Crrate", "custom", "none"}


class SchemaError(Exception):
    pass


def cpp_type(kind, where):
    if kind in SCALARS:
        return SCALARS[kind]
    if kind in RECORDS:
        return f"::Network::Messages::{kind}"
    if kind.startswith("DR") and IDENT.match(kind):
        return f"const ::OrvelKit::{kind}*"  # a row borrowed from its table
    m = re.match(r"^list<(.+)>$", kind)
    if m:
        return f"std::vector<{cpp_type(m.group(1), where)}>"
    raise SchemaError(f"{where}: unknown type '{kind}'")


def parse(path):
    events = []
    files = []
    current_file = None
    namespace = None
    event = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            stripped = raw.strip()
            if stripped.startswith("method "):
                line = stripped
            else:
                line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            where = f"{path}:{number}"
            words = line.split()
            indented = raw[0] in " \t"
            if not indented:
                event = None
                if words[0] == "file":
                    if len(words) != 2 or not IDENT.match(words[1]):
                        raise SchemaError(f"{where}: expected 'file <name>'")
                    if words[1] in files:
                        raise SchemaError(f"{where}: file '{words[1]}' is declared twice")
                    current_file = words[1]
                    files.append(current_file)
                elif words[0] == "namespace":
                    if len(words) != 2 or not NAMESPACE.match(words[1]):
                        raise SchemaError(f"{where}: expected 'namespace <A::B>'")
                    namespace = words[1]
                elif words[0] == "event":
                    if current_file is None or namespace is None:
                        raise SchemaError(f"{where}: event before 'file' and 'namespace'")
                    if len(words) < 3 or len(words) > 4 or not IDENT.match(words[1]):
                        raise SchemaError(f"{where}: expected 'event <Name> <factory> [args]'")
                    name, factory = words[1], words[2]
                    if factory not in FACTORIES:
                        raise SchemaError(f"{where}: unknown factory '{factory}'")
                    if any(e["name"] == name for e in events):
                        raise SchemaError(f"{where}: event '{name}' is declared twice")
                    args = words[3].split(",") if len(words) == 4 else None
                    if args is not None and factory in ("custom", "none"):
                        raise SchemaError(f"{where}: a '{factory}' factory takes no argument list")
                    event = {"name": name, "factory": factory, "args": args, "fields": [], "methods": [],
                             "file": current_file, "namespace": namespace, "where": where}
                    events.append(event)
                else:
                    raise SchemaError(f"{where}: unknown declaration '{words[0]}'")
                continue
            if event is None:
                raise SchemaError(f"{where}: indented line outside an event")
            if words[0] == "method":
                event["methods"].append(line[len("method "):])
                continue
            field = {"name": words[0], "kind": words[1] if len(words) > 1 else None, "kept": False, "init": None}
            if field["kind"] is None or not IDENT.match(field["name"]):
                raise SchemaError(f"{where}: expected '<field> <type> [kept] [= <initial>]'")
            rest = words[2:]
            if rest and rest[0] == "kept":
                field["kept"] = True
                rest = rest[1:]
            if rest:
                if len(rest) != 2 or rest[0] != "=":
                    raise SchemaError(f"{where}: expected '= <initial>' after the type")
                field["init"] = rest[1]
            if any(x["name"] == field["name"] for x in event["fields"]):
                raise SchemaError(f"{where}: field '{field['name']}' is declared twice")
            field["type"] = cpp_type(field["kind"], where)
            event["fields"].append(field)
    for e in events:
        if e["args"] is not None:
            names = [x["name"] for x in e["fields"]]
            for a in e["args"]:
                if a not in names:
                    raise SchemaError(f"{e['where']}: factory argument '{a}' is not a field")
            if len(set(e["args"])) != len(e["args"]):
                raise SchemaError(f"{e['where']}: a factory argument is named twice")
    return files, events


def param_name(field):
    base = re.sub(r"^m_", "", field["name"])
    base = base[0].lower() + base[1:]
    return f"{base}_"


def factory_lines(e):
    if e["factory"] in ("none",):
        return []
    if e["factory"] == "custom":
        return []  # declared by a method line and defined by hand
    names = e["args"] if e["args"] is not None else [x["name"] for x in e["fields"]]
    fields = {x["name"]: x for x in e["fields"]}
    params = ", ".join(f"{fields[n]['type']} {param_name(fields[n])}" for n in names)
    lines = [f"    static {e['name']}* {e['factory']}({params}) {{", "        auto* e = Acquire();"]
    for n in names:
        lines.append(f"        e->{n} = std::move({param_name(fields[n])});")
    lines += ["        return e;", "    }"]
    return lines


def clear_lines(e):
    kept = [x for x in e["fields"] if x["kept"]]
    if not kept:
        return []  # the base's Clear: every field back to its initial value
    lines = ["    void Clear() override {"]
    for x in kept:
        lines.append(f"        auto kept_{x['name']} = std::move({x['name']});")
    lines.append(f"        *this = {e['name']}{{}};")
    for x in kept:
        lines.append(f"        {x['name']} = std::move(kept_{x['name']});")
    lines.append("    }")
    return lines


def class_lines(e):
    out = [f"class {e['name']} final : public ::Framework::GameEvent<{e['name']}> {{", "public:"]
    for x in e["fields"]:
        init = f"{{{x['init']}}}" if x["init"] is not None else "{}"
        note = "  // kept by Clear" if x["kept"] else ""
        out.append(f"    {x['type']} {x['name']}{init};{note}")
    body = factory_lines(e) + clear_lines(e) + [f"    {m}" for m in e["methods"]]
    if e["fields"] and body:
        out.append("")
    out += body
    out.append("};")
    return out


HEADER_PREAMBLE = """// Generated by game/gen_events.py from game/events.schema. Do not edit.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "config/constant.h"
#include "config/game_enums.h"
#include "game/account_interfaces.h"
#include "platform/framework/any_ref.h"
#include "platform/framework/game_event_args.h"
#include "protocol/messages/message_type.h"
#include "protocol/messages/records.h"
"""


def row_types(events):
    kinds = set()
    for e in events:
        for x in e["fields"]:
            kinds.update(re.findall(r"\bDR[A-Za-z0-9]+\b", x["kind"]))
    return sorted(kinds)


def write_header(files_out, out_dir, file, events):
    lines = [HEADER_PREAMBLE]
    rows = row_types(events)
    lines.append("namespace OrvelKit {")
    lines += [f"class {r};" for r in rows]
    lines.append("class EntityData;")
    lines.append("}  // namespace OrvelKit\n")
    namespace = None
    for e in events:
        if e["namespace"] != namespace:
            if namespace is not None:
                lines.append(f"}}  // namespace {namespace}\n")
            namespace = e["namespace"]
            lines.append(f"namespace {namespace} {{\n")
        lines += class_lines(e)
        lines.append("")
    if namespace is not None:
        lines.append(f"}}  // namespace {namespace}")
    files_out[f"{out_dir}/{file}.h"] = "\n".join(lines) + "\n"


def write_catalogue(files_out, out_dir, files, events):
    lines = ["// Generated by game/gen_events.py from game/events.schema. Do not edit.",
             '#include "game/event_catalogue.h"', ""]
    lines += [f'#include "game/events/{f}.h"' for f in files]
    lines += ["", "namespace OrvelGame {", "", "namespace {", ""]
    lines.append("template <typename E>")
    lines.append("::Framework::GameEventArgs* AcquireOne() { return E::Acquire(); }")
    lines += ["", "const EventClassInfo kEvents[] = {"]
    for e in events:
        q = f"::{e['namespace']}::{e['name']}"
        kept = sum(1 for x in e["fields"] if x["kept"])
        lines.append(f'    {{"{e["name"]}", "{e["namespace"]}", "{e["file"]}", "{e["factory"]}", '
                     f'{len(e["fields"])}, {kept}, &{q}::EventId, &AcquireOne<{q}>}},')
    lines += ["};", "", "}  // namespace", "",
              "std::span<const EventClassInfo> AllEventClasses() { return kEvents; }", "",
              "}  // namespace OrvelGame"]
    files_out[f"{out_dir}/event_catalogue.cpp"] = "\n".join(lines) + "\n"
    umbrella = ["// Generated by game/gen_events.py from game/events.schema. Do not edit.", "#pragma once"]
    umbrella += [f'#include "game/events/{f}.h"' for f in files]
    files_out[f"{out_dir}/all_events.h"] = "\n".join(umbrella) + "\n"


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    schema, out_dir = argv[1], argv[2]
    try:
        files, events = parse(schema)
    except SchemaError as err:
        print(f"error: {err}", file=sys.stderr)
        return 1
    import os
    os.makedirs(out_dir, exist_ok=True)
    out = {}
    for f in files:
        write_header(out, out_dir, f, [e for e in events if e["file"] == f])
    write_catalogue(out, out_dir, files, events)
    for path, text in out.items():
        with open(path, "w", encoding="utf-8") as new:
            new.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
