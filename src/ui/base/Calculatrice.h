#pragma once

// Starts the first calculator found on the system, detached; an error box says so when there is
// none or it cannot be started.
void LanceCalculatrice();
