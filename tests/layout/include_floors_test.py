#!/usr/bin/env python3
"""The source tree keeps to its floors, and the floor check catches each kind of upward include.

Run by CTest (python3 -B -m unittest include_floors_test, in this folder).
"""

import os
import tempfile
import unittest

import include_floors

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def make_tree(folder, files):
    for relative, text in files.items():
        path = os.path.join(folder, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)


# Headers every small tree holds, so that includes of them resolve.
HEADERS = {
    "Source/ZtCore/ZtString.h": "",
    "Source/ZtData/ZtArray2.h": "",
    "Source/ZtIO/ZtStream.h": "",
    "Source/ZtMath/ZtVector.h": "",
    "Source/ZtColor/ZtColorType.h": "",
    "Source/ZtSystem/ZtSystem.h": "",
    "Source/Platform/ZtMacTools.h": "",
    "Source/ZtTools/ZtReport.h": "",
    "Source/ZtModels/ZtModel.h": "",
    "Source/ZtICC/ZtICCProfile.h": "",
    "Source/ZtPDF/PDFObj.h": "",
    "Source/ZtDocWriters/ZtDocWriter.h": "",
    "Source/ZtEval/ZtDeviceTest.h": "",
    "Source/ZtDevices/ZtMeasDevice.h": "",
    "Source/ZtDevices/Plugins/ZtDDCDevice/ZtDDCController.h": "",
    "Source/ZtAppClasses/ZtApplication.h": "",
    "Source/ZtAppClasses/ZtAppServices.h": "",
    "Source/ZtAppClasses/ZtLanguage.h": "",
    "Source/MCLib/MCGuide.h": "",
    "Source/PravikMonitorApp/ZtMonitorApp.h": "",
    "gui/framework/ZtwxApp.h": "",
    "devices/ZtUSB.h": "",
}

# Everything here may include what it includes: its own folder, the floors
# below, the colour floors among one another, a neighbour by its bare name,
# system headers, and the narrow headers from the folders they are meant for.
GOOD_TREE = {
    "Source/ZtCore/ZtString.cpp": '#include "ZtCore/ZtString.h"\n#include <vector>\n',
    "Source/ZtIO/ZtStream.cpp": '#include "ZtData/ZtArray2.h"\n#include "ZtCore/ZtString.h"\n',
    "Source/ZtData/ZtArray2.cpp": '#include "ZtIO/ZtStream.h"\n',
    "Source/ZtColor/ZtColorType.cpp": '#include "ZtMath/ZtVector.h"\n#include <sys/stat.h>\n',
    "Source/ZtSystem/ZtSystem.cpp": '#include "Platform/ZtMacTools.h"\n#include "ZtColor/ZtColorType.h"\n',
    "Source/ZtTools/ZtReport.cpp": '#include "ZtSystem/ZtSystem.h"\n',
    "Source/ZtICC/ZtICCProfile.cpp": '#include "ZtModels/ZtModel.h"\n#include "ZtTools/ZtReport.h"\n',
    "Source/ZtModels/ZtModel.cpp": '#include "ZtICC/ZtICCProfile.h"\n',
    "Source/ZtDocWriters/ZtDocWriter.cpp": '#include "ZtPDF/PDFObj.h"\n',
    "Source/ZtEval/ZtDeviceTest.cpp": '#include "ZtDocWriters/ZtDocWriter.h"\n#include "ZtAppClasses/ZtLanguage.h"\n',
    "Source/ZtDevices/ZtMeasDevice.cpp": '#include "ZtAppClasses/ZtAppServices.h"\n',
    "Source/ZtAppClasses/ZtApplication.cpp": '#include "ZtDevices/ZtMeasDevice.h"\n#include "ZtEval/ZtDeviceTest.h"\n',
    "Source/MCLib/MCGuide.cpp": '#include "ZtAppClasses/ZtApplication.h"\n',
    "Source/PravikMonitorApp/ZtMonitorApp.cpp": '#include "MCLib/MCGuide.h"\n',
    "Source/ZtDevices/Plugins/ZtDDCDevice/ZtDDCController.cpp":
        '#include "ZtDDCController.h"\n#include "ZtDevices/ZtMeasDevice.h"\n',
    "gui/framework/ZtwxApp.cpp": '#include "framework/ZtwxApp.h"\n#include "ZtAppClasses/ZtApplication.h"\n',
    "gui/orvane/ZtOrvApp.cpp": '#include "framework/ZtwxApp.h"\n#include <wx/wx.h>\n',
    "devices/ZtUSB.cpp": '#include "ZtSystem/ZtSystem.h"\n#include "ZtUSB.h"\n',
    "Source/ZtDevices/Plugins/ZtSpyderDevice/ZtSpyderDevice.cpp": '#include "ZtUSB.h"\n',
    # Not includes: a comment and a string.
    "Source/ZtCore/ZtFormat.cpp": '// #include "ZtAppClasses/ZtApplication.h"\nconst char* k = "#include \\"MCLib/MCGuide.h\\"";\n',
}


class IncludeFloorsTest(unittest.TestCase):
    def check_tree(self, files, exceptions=None):
        with tempfile.TemporaryDirectory() as folder:
            make_tree(folder, {**HEADERS, **GOOD_TREE, **files})
            return include_floors.check(folder, exceptions=exceptions)

    def test_the_source_tree_keeps_to_its_floors(self):
        violations, unused, includes = include_floors.check(ROOT)
        self.assertGreater(len(includes), 1000, "the includes of Source/ were not read")
        lines = [f"{v.file}:{v.line}: {v.source} -> {v.target} ({v.header}): {v.why}" for v in violations]
        self.assertEqual(lines, [], "includes pointing to a floor above:\n" + "\n".join(lines))
        self.assertEqual(unused, [], "exceptions the tree no longer uses: remove them from the table")

    def test_a_tree_that_keeps_to_its_floors_passes(self):
        violations, unused, includes = self.check_tree({})
        self.assertEqual(violations, [])
        self.assertEqual(unused, [])
        # The comment, the string and the neighbour by bare name are not includes of another folder.
        self.assertNotIn("Source/ZtCore/ZtFormat.cpp", [inc.file for inc in includes])
        self.assertNotIn("Source/ZtDevices/Plugins/ZtDDCDevice/ZtDDCController.cpp",
                         [inc.file for inc in includes if inc.target == "ZtDevices/Plugins"])

    def test_each_kind_of_upward_include_is_caught_with_its_file_line_and_folders(self):
        # (what, file, text, expected (line, from, to, header))
        cases = [
            ("foundation to a strict upper floor", "Source/ZtCore/ZtBad.cpp",
             '#include "ZtCore/ZtString.h"\n#include "ZtAppClasses/ZtApplication.h"\n',
             (2, "ZtCore", "ZtAppClasses", "ZtAppClasses/ZtApplication.h")),
            ("core to the core runtime above it", "Source/ZtCore/ZtBad.h",
             '#include "ZtData/ZtArray2.h"\n', (1, "ZtCore", "ZtData", "ZtData/ZtArray2.h")),
            ("file layer to the platform services", "Source/ZtIO/ZtBad.cpp",
             '#include "ZtSystem/ZtSystem.h"\n', (1, "ZtIO", "ZtSystem", "ZtSystem/ZtSystem.h")),
            ("maths to the services", "Source/ZtMath/ZtBad.cpp",
             '#include <ZtTools/ZtReport.h>\n', (1, "ZtMath", "ZtTools", "ZtTools/ZtReport.h")),
            ("platform to the colour floors", "Source/Platform/ZtBad.cpp",
             '#include "ZtICC/ZtICCProfile.h"\n', (1, "Platform", "ZtICC", "ZtICC/ZtICCProfile.h")),
            ("services to the colour floors", "Source/ZtTools/ZtBad.cpp",
             '#include "ZtModels/ZtModel.h"\n', (1, "ZtTools", "ZtModels", "ZtModels/ZtModel.h")),
            ("colour floor to a strict upper floor", "Source/ZtPDF/PDFBad.cpp",
             '#include "ZtDocWriters/ZtDocWriter.h"\n',
             (1, "ZtPDF", "ZtDocWriters", "ZtDocWriters/ZtDocWriter.h")),
            ("upper floor to a higher upper floor", "Source/ZtDocWriters/ZtBad.cpp",
             '#include "ZtEval/ZtDeviceTest.h"\n', (1, "ZtDocWriters", "ZtEval", "ZtEval/ZtDeviceTest.h")),
            ("display evaluation to the devices above it", "Source/ZtEval/ZtBad.cpp",
             '#include "ZtDevices/ZtMeasDevice.h"\n', (1, "ZtEval", "ZtDevices", "ZtDevices/ZtMeasDevice.h")),
            ("application framework to the calibration library", "Source/ZtAppClasses/ZtBad.cpp",
             '#include "MCLib/MCGuide.h"\n', (1, "ZtAppClasses", "MCLib", "MCLib/MCGuide.h")),
            ("calibration library to a deliverable", "Source/MCLib/MCBad.cpp",
             '#include "PravikMonitorApp/ZtMonitorApp.h"\n',
             (1, "MCLib", "PravikMonitorApp", "PravikMonitorApp/ZtMonitorApp.h")),
            ("device layer to a plug-in", "Source/ZtDevices/ZtBad.cpp",
             '#include "ZtDevices/Plugins/ZtDDCDevice/ZtDDCController.h"\n',
             (1, "ZtDevices", "ZtDevices/Plugins", "ZtDevices/Plugins/ZtDDCDevice/ZtDDCController.h")),
            ("application framework to the GUI", "Source/ZtAppClasses/ZtBad.h",
             '#include "framework/ZtwxApp.h"\n', (1, "ZtAppClasses", "gui", "gui/framework/ZtwxApp.h")),
            ("a narrow header from a folder it is not meant for", "Source/ZtTools/ZtBad.cpp",
             '#include "ZtAppClasses/ZtLanguage.h"\n', (1, "ZtTools", "ZtAppClasses", "ZtAppClasses/ZtLanguage.h")),
            ("another header of the folder a narrow header opens", "Source/ZtEval/ZtBad.cpp",
             '#include "ZtAppClasses/ZtLanguage.h"\n#include "ZtAppClasses/ZtApplication.h"\n',
             (2, "ZtEval", "ZtAppClasses", "ZtAppClasses/ZtApplication.h")),
            ("a bare name the build finds in a folder above", "Source/ZtDevices/ZtBad.cpp",
             '#include "ZtUSB.h"\n', (1, "ZtDevices", "devices", "devices/ZtUSB.h")),
            ("a relative name that leaves the folder", "Source/ZtIO/ZtBad.cpp",
             '#  include "../Platform/ZtMacTools.h"\n', (1, "ZtIO", "Platform", "Platform/ZtMacTools.h")),
        ]
        for what, file, text, (line, source, target, header) in cases:
            with self.subTest(what):
                violations, _, _ = self.check_tree({file: text}, exceptions=include_floors.EXCEPTIONS)
                found = [(v.file, v.line, v.source, v.target, v.header) for v in violations]
                self.assertEqual(found, [(file, line, source, target, header)])

    def test_a_folder_without_a_floor_is_an_error(self):
        with self.assertRaisesRegex(include_floors.FloorError, "Source/ZtNew/ZtNew.cpp:1: folder ZtNew"):
            self.check_tree({"Source/ZtNew/ZtNew.cpp": '#include "ZtCore/ZtString.h"\n'})

    def test_an_exception_the_tree_no_longer_uses_is_reported(self):
        exceptions = {**include_floors.EXCEPTIONS, ("ZtTools", "ZtAppClasses/ZtMessage.h"): "gone"}
        violations, unused, _ = self.check_tree({}, exceptions=exceptions)
        self.assertEqual(violations, [])
        self.assertEqual(unused, [("ZtTools", "ZtAppClasses/ZtMessage.h")])

    def test_the_table_places_every_folder_once(self):
        folders = [folder for _, group in include_floors.FLOORS for folder in group]
        self.assertEqual(len(folders), len(set(folders)))
        on_disk = {name for name in os.listdir(os.path.join(ROOT, "Source"))
                   if os.path.isdir(os.path.join(ROOT, "Source", name))}
        self.assertEqual(on_disk - set(folders), set(), "folders of Source/ without a floor")


if __name__ == "__main__":
    unittest.main()
