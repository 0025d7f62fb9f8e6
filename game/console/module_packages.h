// Module packages: the local walker's bay contents stored in the preferences (four packages
// of ten bays) and ordered again from them.
#pragma once

// Stores the kinds of the local walker's ten bays (0 for an empty or flagged bay) as package
// 0..3, saves VK.CFG and shows "Module package %d saved.".
void SaveModulePackage(int package);

// Orders every module of the package that none of the walker's bays holds, showing each
// request and then how many were requested.
void RequestModulePackage(int package);
