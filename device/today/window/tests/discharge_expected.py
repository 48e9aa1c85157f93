"""Writes the lab's open-circuit voltage at every whole level, as cell.py computes it, for the discharge
test to hold the panel's voltages against: discharge_expected.py ACCURACY_FOLDER OUTPUT."""
import pathlib
import sys

sys.path.insert(0, sys.argv[1])
import cell  # noqa: E402

rows = ",\n".join("    %.4f" % (1000 * cell.at("ocv", level / 100)) for level in range(101))
pathlib.Path(sys.argv[2]).write_text(
    "// Written by discharge_expected.py from accuracy/cell.py: the lab's open-circuit millivolts at levels"
    " 0 to 100.\nconst double labMillivolts[] = {\n%s,\n};\n" % rows)
