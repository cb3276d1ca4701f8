#!/usr/bin/env python3
"""The layering check on small trees: what it refuses, what it lets through."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import layers  # noqa: E402


def check(files):
    """Runs the check over a tree of {path: text}; the problem lines."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        return list(layers.problems(root))


class Layers(unittest.TestCase):
    def test_refused(self):
        cases = [
            ("core includes fs", {"platform/core/a.h": '#pragma once\n#include "platform/fs/path.h"\n'},
             "platform/core/a.h:2: platform/core includes platform/fs/path.h from platform/fs, above it"),
            ("a driver includes a program", {"platform/devices/d.h": '#include <cstdint>\n#include "guard/common/r.h"\n'},
             "platform/devices/d.h:2: platform/devices includes guard/common/r.h from guard, above it"),
            ("ui includes fw", {"platform/ui/fltk/b.cpp": '# include "platform/fw/fw.h"\n'},
             "platform/ui/fltk/b.cpp:1: platform/ui includes platform/fw/fw.h from platform/fw, above it"),
            ("a program includes another", {"monitor/app/v.cpp": '#include "scanner/ipxclient/c.h"\n'},
             "monitor/app/v.cpp:1: monitor includes scanner/ipxclient/c.h from scanner, beside it"),
            ("a library includes a program", {"engine/x.cpp": '#include <scanner/app.h>\n'},
             "engine/x.cpp:1: engine includes scanner/app.h from scanner, above it"),
            ("peers of one layer", {"platform/fs/f.cpp": '#include "platform/registry/registry.h"\n'},
             "platform/fs/f.cpp:1: platform/fs includes platform/registry/registry.h from platform/registry, beside it"),
            ("a program includes a tool", {"distrib/d.cpp": '#include "tools/zipenc/zipenc.h"\n'},
             "distrib/d.cpp:1: includes tools/zipenc/zipenc.h, which no layer may use"),
            ("a folder in no layer", {"newlib/n.cpp": '#include "platform/core/le.h"\n'},
             "newlib/n.cpp: its folder belongs to no layer"),
            ("a scanner file outside its subsystems", {"scanner/loose.cpp": '#include "scanner/run/scan_run.h"\n'},
             "scanner/loose.cpp: scanner keeps its sources in its subsystem folders (app, options, run, walk, "
             "archive, report, dialogs, scheduler, library, resources)"),
            ("a scanner folder that is no subsystem", {"scanner/misc/m.h": '#pragma once\n'},
             "scanner/misc/m.h: scanner keeps its sources in its subsystem folders (app, options, run, walk, "
             "archive, report, dialogs, scheduler, library, resources)"),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                self.assertEqual(check(files), [expected])

    def test_allowed(self):
        tree = {
            "platform/core/le.h": '#include <cstdint>\n#include "platform/core/packed.h"\n#include "local.h"\n',
            "platform/fs/path.cpp": '#include "platform/core/le.h"\n#include "platform/root/root.h"\n',
            "platform/fw/fw.h": '#include "platform/ui/ui.h"\n#include "platform/sync/wait.h"\n',
            "engine/lib/host.cpp": '#include "sectorbridge/sector_bridge.h"\n#include "platform/ui/ui.h"\n',
            "scanner/walk/scan.cpp": '#include "engine/engine.h"\n#include "alerts/ipxclient/c.h"\n#include "FL/Fl.H"\n',
            "scanner/run/run.cpp": '#include "scanner/walk/scan.h"\n#include "scanner/app/app.h"\n',
            "scanner/tests/t.cpp": '#include "scanner/run/run.h"\n',
            "platform/core/tests/t.cpp": '#include "scanner/app.h"\n',
            "tools/defbuild/b.cpp": '#include "engine/engine.h"\n#include "monitor/lib/records.h"\n',
            "bench/scan/s.cpp": '#include "scanner/scan.h"\n',
            "fuzz/emu/e.cpp": '#include "engine/emu/cpu.h"\n',
            "build/CMakeCache.txt": "",
            "build/gen/g.cpp": '#include "scanner/app.h"\n',
            "scripts/notes.txt": '#include "scanner/app.h"\n',
        }
        self.assertEqual(check(tree), [])


if __name__ == "__main__":
    unittest.main()
