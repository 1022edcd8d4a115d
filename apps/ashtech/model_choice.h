// The receiver models of the command line: their names, the module's model
// types, and the module's interactive list shown with the same names.
#pragma once

#include <string>
#include <vector>

// The --model name of a model type ("" for none); the first name where two
// share a type.
std::string Model_Name_Of(int type);
// Every --model name, in the order of the help (shell completion).
std::vector<std::string> Model_Names();
// Makes the module's selection list (shown when --model is left out on a
// terminal) offer the models by their --model names.
void Install_Model_Chooser();
