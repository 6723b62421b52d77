#pragma once

#include <string>

class GameSceneManager {
public:
    static std::string currentScene;
};
