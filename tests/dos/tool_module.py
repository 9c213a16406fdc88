"""What the DOS tests that take a tool apart share: the tool (a Python
script without the .py, such as tools/validate-8086) loaded as a module of
its own, which a test may change as it runs; and the report of cases
that differ."""
import os
import sys
import types


def load(path, name):
    """A fresh module of the script at path, with fresh modules of the
    parts it imports from its own folder: changing it, or one of its
    parts, changes no other load."""
    module = types.ModuleType(name)
    module.__file__ = path
    folder = os.path.dirname(os.path.abspath(path))
    before = set(sys.modules)
    with open(path, encoding="utf-8") as source:
        exec(compile(source.read(), path, "exec"), module.__dict__)  # noqa: S102 (the project's own tool)
    for imported in set(sys.modules) - before:
        if os.path.abspath(getattr(sys.modules[imported], "__file__", None) or "/").startswith(folder + os.sep):
            del sys.modules[imported]  # the next load imports them afresh
    return module


def report(failures, cases, agreed):
    """The first failures and their count, and exit 1; or what agreed."""
    for failure in failures[:20]:
        print(f"FAILED: {failure}")
    if failures:
        print(f"{len(failures)} of {cases} cases differ")
        sys.exit(1)
    print(agreed)
