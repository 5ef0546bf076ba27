#pragma once

// Lets a running application repaint its windows during a blocking call; does nothing before
// the application exists and on any thread but the application's.
void PumpPendingEvents();
