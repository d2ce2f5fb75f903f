#pragma once

class QApplication;

// Sets the program-wide conventions: French formats, Qt's own dialogs in French.
void InitialiseApplication(QApplication& application);
