#!/usr/bin/python3
"""Finds a running program's windows and controls on the accessibility bus and acts on them.

The tests drive the real programs through this instead of screen positions: a control is
found by the window it is in (the window's title) and by its role and accessible name, so a
change of layout does not move it out of reach. Every command answers one line of JSON on
standard output; a command that cannot be done says why on standard error and exits 1.

    accessible.py [--app NAME] [--timeout SECONDS] COMMAND [ARGUMENTS]

    bus                           starts the session's accessibility bus (a Qt program joins it
                                  only when it runs before the program starts)
    windows                       the programs' shown windows: [{"role", "name"}]
    read WINDOW [CONTROL]         a window's or a control's name, text and states; a window's
                                  also every text shown in it (a message box's message)
    press WINDOW CONTROL          the control's action (a button's press)
    focus WINDOW CONTROL          gives the control the focus and waits until it has it
    focused                       the control that has the focus: {"role", "name", "window"}
    wait WINDOW [CONTROL]         waits until the window (and the control in it) shows;
                                  --focused, --text TEXT, --rows N (at least) and, for a grid,
                                  --cell TEXT (a shown cell of that text, in row --row if
                                  given; answered with its row, column and middle), --header
                                  TEXT (a column title shown, answered with its middle) and
                                  --hidden-header TEXT (a column title the grid hides) wait for
                                  more

WINDOW is a window's title, or a pattern of it with "*" (fnmatch). CONTROL is "ROLE:NAME"
("push button:저장", "text:검색어"), or ":NAME" for any role; NAME is the control's accessible
name or the text of the label that names it (a combo box's is its label; its current entry
is its text, waited for with --text), spaces around it aside. Only shown controls count; a control found twice in a
window is an error. Windows of every program on the bus count, or only those of the program
named --app (its application name). Waits end after --timeout seconds (30).
"""

import argparse
import fnmatch
import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Roles whose children are many and never controls a test looks for: a grid's cells.
LEAF_ROLES = {Atspi.Role.TABLE, Atspi.Role.TREE_TABLE, Atspi.Role.TREE}


# A grid's column titles (Qt names them "table column header").
HEADER_ROLES = {Atspi.Role.TABLE_COLUMN_HEADER, Atspi.Role.COLUMN_HEADER}


class NotFound(Exception):
    pass


def states(accessible):
    return accessible.get_state_set()


def shown(accessible):
    return states(accessible).contains(Atspi.StateType.SHOWING)


def children(accessible):
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None:
            yield child


def applications(options):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        try:
            if options.app and app.get_name() != options.app:
                continue
        except GLib.Error:
            continue  # a program that ended while it was asked
        # Every question is answered by the program afresh, never from a copy kept here.
        app.set_cache_mask(Atspi.Cache.NONE)
        yield app


def windows(options):
    for app in applications(options):
        for window in children(app):
            if shown(window):
                yield window


def find_window(options, title):
    found = [each for each in windows(options) if fnmatch.fnmatchcase(each.get_name(), title)]
    if not found:
        raise NotFound("no window %r among %s" % (title, window_names(options)))
    # Of windows titled alike (two boxes captioned with the program's name), the newest: the
    # programs list their windows in the order they made them.
    return found[-1]


def window_names(options):
    return [window.get_name() for window in windows(options)]


def labels(accessible):
    names = []
    for relation in accessible.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            for index in range(relation.get_n_targets()):
                names.append(relation.get_target(index).get_name())
    return names


def descendants(accessible):
    """The shown controls inside the accessible, grids' cells left out."""
    for child in children(accessible):
        if not shown(child):
            continue
        yield child
        if child.get_role() not in LEAF_ROLES:
            yield from descendants(child)


def parse_control(text):
    role, separator, name = text.partition(":")
    if not separator:
        raise SystemExit("a control is ROLE:NAME, not %r" % text)
    return role, name


def matches(accessible, role, name):
    if role and accessible.get_role_name() != role:
        return False
    # Captions are often padded with spaces to line up; the words are what names a control.
    names = [accessible.get_name()] + labels(accessible)
    return any(text.strip() == name.strip() for text in names)


def find_control(options, title, control):
    role, name = parse_control(control)
    window = find_window(options, title)
    found = [each for each in descendants(window) if matches(each, role, name)]
    if not found:
        raise NotFound("no %r in window %r" % (control, title))
    if len(found) > 1:
        raise NotFound("%d controls %r in window %r" % (len(found), control, title))
    return found[0]


def text_of(accessible):
    if "Text" not in accessible.get_interfaces():
        return None
    return Atspi.Text.get_text(accessible, 0, Atspi.Text.get_character_count(accessible))


def describe(accessible, with_texts=False):
    described = {
        "role": accessible.get_role_name(),
        "name": accessible.get_name(),
        "states": sorted(state.value_nick for state in states(accessible).get_states()),
    }
    text = text_of(accessible)
    if text is not None:
        described["text"] = text
    if "Table" in accessible.get_interfaces():
        described["rows"] = Atspi.Table.get_n_rows(accessible)
    if with_texts:
        described["texts"] = [
            text_of(each) or each.get_name()
            for each in descendants(accessible)
            if each.get_role() in (Atspi.Role.LABEL, Atspi.Role.TEXT, Atspi.Role.STATIC)
            and (text_of(each) or each.get_name())
        ]
    return described


def middle(accessible):
    extents = Atspi.Component.get_extents(accessible, Atspi.CoordType.SCREEN)
    return {"x": extents.x + extents.width // 2, "y": extents.y + extents.height // 2}


def find_cell(table, text, only_row):
    """The shown cell of the grid that holds the text: its row, column and middle."""
    rows = range(only_row, only_row + 1) if only_row is not None else range(
        Atspi.Table.get_n_rows(table))
    columns = Atspi.Table.get_n_columns(table)
    for row in rows:
        for column in range(columns):
            cell = Atspi.Table.get_accessible_at(table, row, column)
            if cell is not None and cell.get_name().strip() == text.strip() and shown(cell):
                return dict(middle(cell), row=row, column=column)
    return None


def find_header(table, text):
    """The grid's column title of the text: its middle and width (0 for a hidden column)."""
    # The titles are the table's first children (after the corner of the row numbers).
    count = min(table.get_child_count(), Atspi.Table.get_n_columns(table) + 2)
    for index in range(count):
        child = table.get_child_at_index(index)
        if (child is not None and child.get_role() in HEADER_ROLES
                and child.get_name().strip() == text.strip()):
            extents = Atspi.Component.get_extents(child, Atspi.CoordType.SCREEN)
            return dict(middle(child), width=extents.width)
    return None


def focused(options):
    for window in windows(options):
        for control in descendants(window):
            if states(control).contains(Atspi.StateType.FOCUSED):
                return {
                    "role": control.get_role_name(),
                    "name": control.get_name(),
                    "labels": labels(control),
                    "window": window.get_name(),
                }
    return None


def until(options, condition, what):
    """Asks again until the condition holds; its last refusal is the error."""
    deadline = time.monotonic() + options.timeout
    while True:
        try:
            answer = condition()
            if answer is not None:
                return answer
            reason = what() if callable(what) else what
        except (NotFound, GLib.Error) as error:
            reason = str(error)
        if time.monotonic() > deadline:
            raise NotFound("after %.0f s: %s" % (options.timeout, reason))
        time.sleep(0.05)


def run(options):
    arguments = options.arguments
    command = options.command
    if command == "bus":
        return {"programs": [app.get_name() for app in children(Atspi.get_desktop(0))]}
    if command == "windows":
        return [
            {"role": window.get_role_name(), "name": window.get_name()}
            for window in windows(options)
        ]
    if command == "focused":
        return focused(options)
    if not arguments:
        raise SystemExit("%s needs a window" % command)
    title = arguments[0]
    control = arguments[1] if len(arguments) > 1 else None
    if command == "read":
        if control is None:
            return describe(find_window(options, title), with_texts=True)
        return describe(find_control(options, title, control))
    if command == "wait":
        last = {}

        def ready():
            target = (find_control(options, title, control) if control
                      else find_window(options, title))
            described = describe(target)
            last["seen"] = described
            if options.focused and "focused" not in described["states"]:
                return None
            if options.text is not None and described.get("text") != options.text:
                return None
            if options.rows is not None and described.get("rows", 0) < options.rows:
                return None
            if options.cell is not None:
                cell = find_cell(target, options.cell, options.row)
                if cell is None:
                    return None
                described["cell"] = cell
            if options.header is not None:
                header = find_header(target, options.header)
                if header is None or header["width"] <= 0:
                    return None
                described["header"] = header
            if options.hidden_header is not None:
                header = find_header(target, options.hidden_header)
                if header is None or header["width"] > 0:
                    return None
            return described

        def refusal():
            return "%r in %r not yet as asked: %s" % (
                control, title, json.dumps(last.get("seen"), ensure_ascii=False))

        return until(options, ready, refusal)
    if control is None:
        raise SystemExit("%s needs a window and a control" % command)
    if command == "press":
        target = until(options, lambda: find_control(options, title, control), "")
        if "Action" not in target.get_interfaces() or Atspi.Action.get_n_actions(target) == 0:
            raise NotFound("%r in %r has no action" % (control, title))
        Atspi.Action.do_action(target, 0)
        return {"pressed": target.get_name()}
    if command == "focus":
        target = until(options, lambda: find_control(options, title, control), "")
        Atspi.Component.grab_focus(target)
        return until(
            options,
            lambda: describe(target) if states(target).contains(Atspi.StateType.FOCUSED) else None,
            "%r in %r does not take the focus" % (control, title),
        )
    raise SystemExit("no command %r" % command)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app")
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--focused", action="store_true")
    parser.add_argument("--text")
    parser.add_argument("--rows", type=int)
    parser.add_argument("--cell")
    parser.add_argument("--row", type=int)
    parser.add_argument("--header")
    parser.add_argument("--hidden-header", dest="hidden_header")
    parser.add_argument("command")
    parser.add_argument("arguments", nargs="*")
    options = parser.parse_args()
    # A program busy with its database answers late: its answers are waited for, not refused.
    Atspi.set_timeout(20000, 20000)
    try:
        answer = run(options)
    except (NotFound, GLib.Error) as error:
        print(error, file=sys.stderr)
        return 1
    print(json.dumps(answer, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
