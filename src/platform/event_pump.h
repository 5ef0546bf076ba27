#pragma once

// Lets a running application repaint its windows during a blocking call; does nothing before
// the application exists.
void PumpPendingEvents();
