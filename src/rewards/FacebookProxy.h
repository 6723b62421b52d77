/*
 * One shared instance, built on the first inst() call; callers don't delete it.
 */
#pragma once

// The social friends.
class FacebookProxy {
public:
    static FacebookProxy* inst() {
        static FacebookProxy instance;
        return &instance;
    }

    void loadFriends() {}
};
