#pragma once
// The program keeps nothing between runs. Qt's file dialog would store its
// history and folders in the user's configuration (QtProject.conf); this
// points every such settings file at a folder of this run only.

namespace dyeloom::app {

// Call once, after the application object exists. The folder is removed
// when the program ends.
void KeepNoSettings();

}  // namespace dyeloom::app
