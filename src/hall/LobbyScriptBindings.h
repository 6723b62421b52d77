#pragma once

// Makes the script bindings of the lobby view, its game grid and columns (once, safe to call again).
// The lobby mediator's and the scene's bindings call it, so a script that reaches the lobby through
// them finds these classes bound.
void bindLobbyScriptClasses();
