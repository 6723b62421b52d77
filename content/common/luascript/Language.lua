-- The text table: every text shown to the player that the client looks up by key.
-- A key missing here reads as the empty text, and the message that would show it is skipped.
LANGUAGE = {
    -- Daily reminders (title and text of each).
    PUSH_CLOCK_12_TITLE = "Lunch break bonus",
    PUSH_CLOCK_12 = "Your free coins are waiting. Come and spin!",
    PUSH_CLOCK_18_TITLE = "Evening spins",
    PUSH_CLOCK_18 = "The reels are warmed up. Take a few spins before dinner!",
    PUSH_CLOCK_20_TITLE = "Night bonus",
    PUSH_CLOCK_20 = "Collect today's rewards before midnight!",

    -- Login: a refused login shows this text directly followed by the code.
    LOGIN_ERROR = "Login failed. Error code: ",
    -- A configuration table that cannot be read: followed directly by its path.
    XML_FILE_ERROR = "A game data file is damaged, please restart the game: ",

    -- Server error codes ("errorCode" followed by the code).
    errorCode102019 = "You have used up today's relief coins. Please come back tomorrow.",

    -- Login screen and phone binding.
    PRIVACY_POLICY = "Please read and accept the Privacy Policy before you play.",
    ENTER_PHONE = "Please enter your phone number.",
    ENTER_CODE = "Please enter the verification code.",

    -- Lobby.
    UN_LOCK_LV = "Unlocks at level {0}",
    LEVEL_BOX_TIP = "Reach level {0} to open the box",
}
