#pragma once

namespace tessellux {

class launch2;

// Both commands end with the editor at home and the canvas repainted, whatever happened:
// a cancelled dialog, a file that could not be opened, a finished save or load.
void saveData(launch2& editor);
void loadData(launch2& editor);

}  // namespace tessellux
