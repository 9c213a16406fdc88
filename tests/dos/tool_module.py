"""What the DOS tests that take a tool apart share: the tool (a Python
script without the .py, such as tools/validate-8086) loaded as a module of
its own, which a test may change as it runs; and the report of cases
that differ."""
import sys
import types


def load(path, name):
    """A fresh module of the script at path: changing it changes no other."""
    module = types.ModuleType(name)
    module.__file__ = path
    with open(path, encoding="utf-8") as source:
        exec(compile(source.read(), path, "exec"), module.__dict__)  # noqa: S102 (the project's own tool)
    return module


def report(failures, cases, agreed):
    """The first failures and their count, and exit 1; or what agreed."""
    for failure in failures[:20]:
        print(f"FAILED: {failure}")
    if failures:
        print(f"{len(failures)} of {cases} cases differ")
        sys.exit(1)
    print(agreed)
