"""Files and text at the edges of the module: paths that are folders or hold
a NUL byte, dump files that cannot be written, names that are not UTF-8, and
solve_rotors given things that are not rotors, absurd thread counts, or a
list another thread empties while the rotors are solved."""
import os
import threading
import time
import weakref

import numpy as np
import pytest

import dravik
from conftest import console, propeller

J = (1.0, 1.2, 0.2)
CP = (0.1, 0.2, 0.1)


# ---- Paths ----

PATH_CALLS = {
    "load": lambda r, p: r.load(p),
    "save": lambda r, p: r.save(p),
    "from_restart": lambda r, p: dravik.Rotor.from_restart(p),
    "startup_file": lambda r, p: dravik.Rotor(startup_file=p),
    "read_map": lambda r, p: dravik.read_map(p),
    "map_dump": lambda r, p: r.map(J=J, Cp=CP, dump=p),
}


@pytest.mark.parametrize("call", PATH_CALLS, ids=list(PATH_CALLS))
def test_a_folder_is_refused_with_value_error(call, tmp_path):
    rotor = propeller()
    rotor.solve(advance_ratio=0.2)
    before = rotor.result().report()
    os.mkdir("folder")
    with pytest.raises(ValueError):
        PATH_CALLS[call](rotor, "folder")
    assert rotor.result().report() == before
    assert os.listdir(tmp_path) == ["folder"]
    assert os.listdir("folder") == []


@pytest.mark.parametrize("call", PATH_CALLS, ids=list(PATH_CALLS))
def test_a_nul_byte_in_a_path_is_refused_and_no_file_is_touched(call, tmp_path):
    rotor = propeller()
    rotor.solve(advance_ratio=0.2)
    # Cut at the NUL, the system would see "safe.rst".
    with pytest.raises(ValueError, match="NUL"):
        PATH_CALLS[call](rotor, "safe.rst\0/../elsewhere.rst")
    assert os.listdir(tmp_path) == []


def test_map_dump_that_cannot_be_written_raises_and_leaves_the_rotor():
    rotor = propeller()
    rotor.solve(advance_ratio=0.2)
    before = rotor.result().report()
    # /dev/full opens, then takes no byte.
    with pytest.raises(ValueError, match="Dump file /dev/full could not be written"):
        rotor.map(J=J, Cp=CP, dump="/dev/full")
    assert rotor.result().report() == before
    # A good name still writes the map.
    m = rotor.map(J=J, Cp=CP, dump="map.dmp")
    assert dravik.read_map("map.dmp").J.tolist() == m.J.tolist()


# ---- Text that is not UTF-8 ----

def test_case_name_cut_inside_a_character_reads_back_whole_characters():
    rotor = propeller()
    # 31 ASCII letters and a two-byte letter: the 32-byte field holds the
    # letters, not half of the last character.
    rotor.case_name = "a" * 31 + "\u00e9"
    assert rotor.case_name == "a" * 31
    rotor.case_name = "\u00e9" * 20
    assert rotor.case_name == "\u00e9" * 16
    assert rotor.solve(advance_ratio=0.2).case_name == "\u00e9" * 16


def restart_with_name(name_bytes):
    """A restart file of the example propeller with its first line replaced."""
    rotor = propeller()
    rotor.solve(advance_ratio=0.2)
    rotor.save("p.rst")
    text = open("p.rst", "rb").read()
    with open("latin.rst", "wb") as f:
        f.write(b" " + name_bytes + text[text.index(b"\n"):])


def test_latin1_restart_name_is_shown_with_replacement_characters():
    restart_with_name(b"h\xe9lice")  # latin-1, as an old editor saves it
    rotor = dravik.Rotor.from_restart("latin.rst")
    assert rotor.case_name == "h\ufffdlice"
    assert rotor.result().case_name == "h\ufffdlice"
    # Saved again, the name is UTF-8.
    rotor.save("again.rst")
    assert open("again.rst", "rb").read().split(b"\n")[0] == b" h\xef\xbf\xbdlice".ljust(33)


def test_console_input_cut_inside_a_character_prints_utf8():
    # The command word is the first four bytes: "aaa" and half of "e-acute".
    out = console("aaa\u00e9\n")
    assert "aaa\ufffd command not recognized" in out


def test_dump_with_latin1_name_reads_back_as_text():
    rotor = propeller()
    rotor.solve(advance_ratio=0.2)
    rotor.map(J=J, Cp=CP, dump="map.dmp")
    data = bytearray(open("map.dmp", "rb").read())
    data[4:8] = b"h\xe9li"  # the case name record starts after its 4-byte length
    open("latin.dmp", "wb").write(bytes(data))
    assert dravik.read_map("latin.dmp").case_name.startswith("h\ufffdli")


# ---- solve_rotors ----

@pytest.mark.parametrize("extra, words", [
    ([None], r"rotors\[1\] is NoneType, not a dravik.Rotor"),
    (["propeller"], r"rotors\[1\] is str, not a dravik.Rotor"),
], ids=["none", "string"])
def test_solve_rotors_refuses_what_is_not_a_rotor(extra, words):
    rotor = propeller()
    with pytest.raises(TypeError, match=words):
        dravik.solve_rotors([rotor] + extra, advance_ratio=0.2)
    # Nothing was solved: the refusal comes before any work.
    with pytest.raises(ValueError, match="No operating point"):
        rotor.result()


@pytest.mark.parametrize("threads, words", [
    (0, "at least 1"),
    (-3, "at least 1"),
    (100000, "at most 1024"),
    (10 ** 30, "at most 1024"),
    (-(10 ** 30), "at least 1"),
], ids=["zero", "negative", "hundred_thousand", "huge", "huge_negative"])
def test_solve_rotors_refuses_absurd_thread_counts(threads, words):
    with pytest.raises(ValueError, match=words):
        dravik.solve_rotors([propeller()], advance_ratio=0.2, threads=threads)


def test_solve_rotors_with_more_threads_than_rotors_solves_each_once():
    rotors = [propeller(), propeller()]
    rotors[1].set_options(formulation="graded_momentum")
    batch = dravik.solve_rotors(rotors, advance_ratio=0.2, threads=1024)
    alone = [propeller().solve(advance_ratio=0.2),
             propeller().solve(advance_ratio=0.2, formulation="graded_momentum")]
    assert batch.thrust.tolist() == [a.thrust for a in alone]
    assert dravik.solve_rotors([], advance_ratio=0.2, threads=4).thrust.size == 0


def drop_rotors_during_the_call(count, pause):
    """Empties the only list that holds `count` rotors while another thread
    solves them; whether the call had taken the list before (the batch is
    whole) and was still running then, and whether every rotor was alive."""
    rotors = [propeller() for _ in range(count)]
    refs = [weakref.ref(r) for r in rotors]
    done = threading.Event()
    out = {}

    def run():
        try:
            out["solved"] = len(dravik.solve_rotors(rotors, advance_ratio=0.2))
        except Exception as e:  # reported in the main thread
            out["error"] = e
        done.set()

    worker = threading.Thread(target=run)
    worker.start()
    time.sleep(pause)  # the call is inside the core, the GIL released
    rotors.clear()
    alive = all(r() is not None for r in refs)
    running = not done.is_set()
    worker.join()
    assert "error" not in out, out
    gone = all(r() is None for r in refs)  # nothing holds them after the call
    return out["solved"] == count and running, alive, gone


def test_solve_rotors_holds_the_rotors_while_another_thread_drops_them():
    # The moment of the drop depends on the scheduler: try until the list is
    # emptied while the call runs on it.
    for attempt in range(6):
        during, alive, gone = drop_rotors_during_the_call(100, 0.01 * (attempt + 1))
        assert gone
        if during:
            assert alive
            return
    pytest.fail("the list was never emptied while solve_rotors ran")
