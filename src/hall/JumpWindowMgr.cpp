#include "hall/JumpWindowMgr.h"

JumpWindowMgr& JumpWindowMgr::inst() {
    static JumpWindowMgr mgr;
    return mgr;
}
void JumpWindowMgr::open(const std::string&, const std::string&) {}
