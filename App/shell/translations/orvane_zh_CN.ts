<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ContentWidget</name>
    <message>
        <location filename="../home/HomeWidget.cpp" line="35"/>
        <source>Realtime Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="37"/>
        <source>Event Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="39"/>
        <source>Playback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="41"/>
        <source>Emap Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="42"/>
        <source>User Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="44"/>
        <source>Plan Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="46"/>
        <source>Resource Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="48"/>
        <source>Event Plan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="50"/>
        <source>Emap Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="61"/>
        <source>Record Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="62"/>
        <source>Basic Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="63"/>
        <source>Version Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="64"/>
        <source>Operation Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="139"/>
        <source>Business</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="160"/>
        <source>App Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="182"/>
        <source>Overview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="190"/>
        <source>Num</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="190"/>
        <source>Online</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="190"/>
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="214"/>
        <source>Client</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="229"/>
        <source>Net</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="229"/>
        <source>CPU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="229"/>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="249"/>
        <source>Toolkit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FirstRun</name>
    <message>
        <location filename="../login/FirstRun.cpp" line="61"/>
        <source>First run,please set an administrator account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="67"/>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="67"/>
        <source>PassWord:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="67"/>
        <source>Reenter password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="91"/>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="117"/>
        <source>Name is empty!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="122"/>
        <source>Passwords is empty!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="127"/>
        <source>Passwords don&apos;t match!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="168"/>
        <source>The administrator account could not be saved!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginWindow</name>
    <message>
        <location filename="../login/LoginWindow.cpp" line="150"/>
        <source>English(US)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="151"/>
        <source>Chinese(CHS)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="152"/>
        <source>Russian(RU)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="153"/>
        <source>Chinese(CHT)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="154"/>
        <source>UserName: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="155"/>
        <source>PassWord: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="156"/>
        <location filename="../login/LoginWindow.cpp" line="278"/>
        <source>ACCOUNT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="157"/>
        <location filename="../login/LoginWindow.cpp" line="263"/>
        <location filename="../login/LoginWindow.cpp" line="280"/>
        <source>PASSWORD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="158"/>
        <source>Keep Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="159"/>
        <location filename="../login/LoginWindow.cpp" line="178"/>
        <source>Auto Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="164"/>
        <location filename="../login/LoginWindow.cpp" line="236"/>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="209"/>
        <source>User name can not be empty!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="214"/>
        <source>LOGGING</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="228"/>
        <source>user %1 succeed to login system!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="242"/>
        <source>UserName is invalid!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="245"/>
        <source>PassWord is invalid!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="278"/>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="280"/>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="322"/>
        <source>Switching languages will restart the client,
determine if you want to do it</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="66"/>
        <source>Has no enough right!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="148"/>
        <location filename="../mainwindow/PageRights.cpp" line="17"/>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="167"/>
        <source>No Right Emap!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="286"/>
        <source>Exit the program?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="288"/>
        <source>user %1 succeed to shutdown the app!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="298"/>
        <source>Logout current user?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="301"/>
        <source>user %1 succeed to logout system!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="316"/>
        <source>Are you sure you want to lock the screen?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="18"/>
        <source>Emap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="19"/>
        <source>Monitor 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="20"/>
        <source>Monitor 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="21"/>
        <source>Monitor 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="22"/>
        <source>Monitor 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="23"/>
        <source>Event Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="24"/>
        <source>Playback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="25"/>
        <source>Event History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="26"/>
        <source>Plan Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="27"/>
        <source>Resource Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="28"/>
        <source>Event Plan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="29"/>
        <source>Visitor System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="30"/>
        <source>Person Profiles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="31"/>
        <source>Realtime Face Match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="32"/>
        <source>Face Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="33"/>
        <source>Gate Guard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="34"/>
        <source>User Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="35"/>
        <source>System Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="36"/>
        <source>Sub Stations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="37"/>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="38"/>
        <source>Operation Log</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShellLockScreen</name>
    <message>
        <location filename="../mainwindow/ShellLockScreen.cpp" line="32"/>
        <source>The screen is locked. Enter the password of %1 to unlock.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/ShellLockScreen.cpp" line="41"/>
        <source>Unlock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/ShellLockScreen.cpp" line="64"/>
        <source>PassWord is invalid!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TitleWidget</name>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="45"/>
        <source>Logout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="46"/>
        <source>Lock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="47"/>
        <source>Min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="48"/>
        <source>Max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="49"/>
        <location filename="../mainwindow/TitleWidget.cpp" line="79"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VersionWidget</name>
    <message>
        <location filename="../mainwindow/VersionWidget.cpp" line="37"/>
        <source>Version:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <location filename="../program/main.cpp" line="118"/>
        <source>Another program instance is already running.Wait until it finishes or close it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../program/main.cpp" line="187"/>
        <source>The program could not be started again. Please start it yourself.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
