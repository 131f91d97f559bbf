// The team manager's messages to the player in a career: the message file of the current
// language and the text slots the team-manager screens show.
//
// Only the closing of the message file is here yet; the file is opened by the first message.
#pragma once

// Closes the message file when it is open.
void close_team_manager_file();
