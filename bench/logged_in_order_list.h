#pragma once

class TFrmSH_CARGO;

namespace Bench {

// Shows the order list, logs the demo user in as soon as the login window is up, and returns
// once the window has listed its first rows (the month the clock is fixed to).
void ShowLoggedIn(TFrmSH_CARGO& window);

} // namespace Bench
