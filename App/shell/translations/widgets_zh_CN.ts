<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CSearchTree</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>The key can't be NULL!</source>
        <translation>关键字不能为空!</translation>
    </message>
</context>
<context>
    <name>ClickedLabel</name>
    <message>
        <source>Chose Picture</source>
        <translation>选择图片</translation>
    </message>
    <message>
        <source>The picture size is larger than 1 M. please select again!</source>
        <translation>图片大小超过 1 M,请重新选择!</translation>
    </message>
</context>
<context>
    <name>DeviceTree</name>
    <message>
        <source>Cloud</source>
        <translation>云端</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>本地</translation>
    </message>
</context>
<context>
    <name>DoubleHCalendarWidget</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>HCalendarWidget</name>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>PushDetails</name>
    <message>
        <source>Link Video</source>
        <translation>联动视频</translation>
    </message>
</context>
<context>
    <name>PushVideoWindow</name>
    <message>
        <source>The Channel doesn't enable live</source>
        <translation>该通道未开启实时预览</translation>
    </message>
</context>
<context>
    <name>TagTitleWidget</name>
    <message>
        <source>Leave %1</source>
        <translation>剩余 %1</translation>
    </message>
    <message>
        <source>More %1</source>
        <translation>更多 %1</translation>
    </message>
</context>
<context>
    <name>TitleButton</name>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
</context>
<context>
    <name>ZMessageBox</name>
    <message>
        <source>Delete linked info</source>
        <translation>删除关联信息</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>ZTimeEdit</name>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>Stop Time</source>
        <translation>结束时间</translation>
    </message>
</context>
<context>
    <name>lockscreen</name>
    <message>
        <source>UserName:</source>
        <translation>用户名:</translation>
    </message>
    <message>
        <source>PassWord:</source>
        <translation>密码:</translation>
    </message>
    <message>
        <source>UNLOCK</source>
        <translation>解锁</translation>
    </message>
    <message>
        <source>The screen is locked, 
 Enter the current user name and password to unlock.</source>
        <translation>屏幕已锁定,
 请输入当前用户名和密码解锁。</translation>
    </message>
    <message>
        <source>user name and/or password are invalid. Please try again.</source>
        <translation>用户名或密码无效,请重试。</translation>
    </message>
</context>
</TS>
