#pragma once

class QDialog;
class QObject;
class QWidget;

namespace tessellux::platform {

class Window;

// Every dialog the program shows is modal for the whole program, its own modal windows and the
// standard dialogs alike. While one is up, input and close requests aimed at the program's
// other windows are refused with a beep, whatever way they come, and a window that is
// activated under it brings the dialog back on top. Qt's own modality would drop them in
// silence, or (a Wayland close request) let them through.
void registerProgramModal(Window* window);

// Runs a standard dialog in that modality: centred over its opener's window, frame included,
// kept above it, and returning the dialog's result. The dialog has no parent widget, so that
// the opener going away could never take a running dialog with it.
int runDialog(QDialog& dialog, QWidget* opener);

// True while a standard dialog runs in its own event loop.
bool dialogRunning();

// The modal window in front, the one that takes the input, or nullptr. Qt's own
// QApplication::activeModalWidget() knows none of them: to Qt they are ordinary windows.
QWidget* frontDialog();

// Deletes the object once no standard dialog runs any more: a window that closes while a
// dialog it opened still runs is deleted only once that dialog is done with it.
void deleteOnceNoDialogRuns(QObject* object);

// Whether a modal window now refuses the input of the widget's window. Its controls then tell
// assistive technology that they are not enabled, while they look as they did.
bool isRefusingInput(const QWidget* widget);

// The beep of the program's services.
void beep();

}  // namespace tessellux::platform
