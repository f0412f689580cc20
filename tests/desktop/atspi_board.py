#!/usr/bin/env python3
"""Reads the game's board the way a screen reader does, through the AT-SPI
bus: a table of 21 columns by 14 rows with row and column headers, every
cell named by its piece, no element on the screen without a name, and the
events that follow the keyboard cursor and a press.

Usage: atspi_board.py PID BOARD_PICTURE EXPECTATIONS

The game in process PID shows the board BOARD_PICTURE (one letter a cell,
row by row). The script says "listening" once its listeners are in place,
then "ready" at the first focus event it hears, so that the game knows the
bridge now passes events on. EXPECTATIONS is a file of lines
"focus ROW COLUMN NAME" and "description ROW COLUMN TEXT" that must each
be heard, in any order; the script ends with 0 when all were, and 1 with
the reasons otherwise.
"""

import sys

import pyatspi
from gi.repository import GLib

PIECES = {
    ".": "пусто",
    "u": "стрелка вверх",
    "d": "стрелка вниз",
    "l": "стрелка влево",
    "r": "стрелка вправо",
    "a": "стрелки во все стороны",
    "e": "моль",
}

# Roles that only hold other elements or divide them: a screen reader passes
# over them without a word.
SILENT_ROLES = {
    pyatspi.ROLE_FILLER,
    pyatspi.ROLE_PANEL,
    pyatspi.ROLE_MENU_BAR,
    pyatspi.ROLE_SEPARATOR,
}

problems = []


def walk(accessible):
    yield accessible
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def describe(accessible):
    return f"{accessible.getRoleName()} {accessible.name!r}"


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def check_names(application):
    """Every element a sighted player sees has a name, or a role that a
    screen reader passes over."""
    for accessible in walk(application):
        if not accessible.getState().contains(pyatspi.STATE_SHOWING):
            continue
        role = accessible.getRole()
        if role == pyatspi.ROLE_UNKNOWN:
            problems.append(f"an element of unknown role: {describe(accessible)} "
                            f"in {describe(accessible.parent)}")
        elif not accessible.name and role not in SILENT_ROLES:
            problems.append(f"an unnamed {accessible.getRoleName()} "
                            f"in {describe(accessible.parent)}")


def check_table(application, picture):
    tables = [a for a in walk(application) if a.getRole() == pyatspi.ROLE_TABLE]
    if len(tables) != 1:
        problems.append(f"{len(tables)} tables instead of the board")
        return None
    board = tables[0]
    if board.name != "Игровое поле":
        problems.append(f"the board is named {board.name!r}")
    table = board.queryTable()
    if (table.nRows, table.nColumns) != (14, 21):
        problems.append(f"the board has {table.nRows} rows and {table.nColumns} columns")
        return None
    rows = picture.split()
    for row in range(14):
        header = table.getRowHeader(row)
        if header is None or header.name != f"Строка {row + 1}":
            problems.append(f"row {row}: header {header and header.name!r}")
        for column in range(21):
            cell = table.getAccessibleAt(row, column)
            expected = PIECES[rows[row][column]]
            if cell is None or cell.name != expected:
                problems.append(f"cell {row} {column}: {cell and cell.name!r}, "
                                f"not {expected!r}")
            elif cell.getRole() != pyatspi.ROLE_TABLE_CELL:
                problems.append(f"cell {row} {column} is a {cell.getRoleName()}")
    for column in range(21):
        header = table.getColumnHeader(column)
        if header is None or header.name != f"Столбец {column + 1}":
            problems.append(f"column {column}: header {header and header.name!r}")
    return board


def main():
    pid = int(sys.argv[1])
    picture = sys.argv[2]
    with open(sys.argv[3], encoding="utf-8") as lines:
        expected = {tuple(line.rstrip("\n").split(" ", 3)) for line in lines if line.strip()}

    application = find_application(pid)
    if application is None:
        print(f"FAIL: no application of process {pid} on the accessibility bus")
        return 1
    board = check_table(application, picture)
    check_names(application)
    if board is None:
        print("FAIL:", *problems, sep="\n  ")
        return 1
    table = board.queryTable()

    loop = GLib.MainLoop()
    heard = set()
    ready = []

    def place(cell):
        index = cell.getIndexInParent()
        return str(table.getRowAtIndex(index)), str(table.getColumnAtIndex(index))

    def listen(event):
        source = event.source
        if source is None or source.getRole() != pyatspi.ROLE_TABLE_CELL:
            return
        if event.type.startswith("object:state-changed:focused") and event.detail1 == 1:
            if not ready:
                ready.append(True)
                print("ready", flush=True)
            item = ("focus", *place(source), source.name)
        elif event.type.startswith("object:property-change:accessible-description"):
            said = event.any_data if isinstance(event.any_data, str) else source.description
            item = ("description", *place(source), said)
        else:
            return
        if item not in heard:
            heard.add(item)
            # Said as heard, so that the game can go on, or show what it got.
            print("heard", *item, flush=True)
        if expected <= heard:
            loop.quit()

    pyatspi.Registry.registerEventListener(
        listen, "object:state-changed:focused",
        "object:property-change:accessible-description")
    print("listening", flush=True)
    # The game ends the script if it never hears what it waits for.
    loop.run()
    pyatspi.Registry.deregisterEventListener(
        listen, "object:state-changed:focused",
        "object:property-change:accessible-description")
    if problems:
        print("FAIL:", *problems, sep="\n  ")
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
