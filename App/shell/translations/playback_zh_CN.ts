<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ChannelWindowWidget</name>
    <message>
        <source>Add mark</source>
        <translation>添加标记</translation>
    </message>
    <message>
        <source>Delete mark</source>
        <translation>删除标记</translation>
    </message>
    <message>
        <source>No records here!</source>
        <translation>此处没有录像！</translation>
    </message>
</context>
<context>
    <name>ContentTitleWidget</name>
    <message>
        <source>org</source>
        <translation>组织</translation>
    </message>
</context>
<context>
    <name>DeviceVideoWidget</name>
    <message>
        <source>Org Tree</source>
        <translation>组织树</translation>
    </message>
    <message>
        <source>View Tree</source>
        <translation>视图树</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>时间：</translation>
    </message>
    <message>
        <source>Event Search:</source>
        <translation>事件查询：</translation>
    </message>
    <message>
        <source>all</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Alarm Video</source>
        <translation>报警录像</translation>
    </message>
    <message>
        <source>Motion Detect</source>
        <translation>移动侦测</translation>
    </message>
    <message>
        <source>External Alarm</source>
        <translation>外部报警</translation>
    </message>
    <message>
        <source>Intelligent Alarm</source>
        <translation>智能报警</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>Unsupport great than 36 channels!</source>
        <translation>不支持超过36个通道！</translation>
    </message>
    <message>
        <source>Select channel,please!</source>
        <translation>请选择通道！</translation>
    </message>
    <message>
        <source>Time is not a valid time!</source>
        <translation>时间无效！</translation>
    </message>
    <message>
        <source>End time must be greater than start time!</source>
        <translation>结束时间必须大于开始时间！</translation>
    </message>
    <message>
        <source>Select view,please!</source>
        <translation>请选择视图！</translation>
    </message>
    <message>
        <source>End time must be greater than start time!!</source>
        <translation>结束时间必须大于开始时间！！</translation>
    </message>
    <message>
        <source>Time between start and stop must less than 10 days!</source>
        <translation>开始与结束时间之间必须少于10天！</translation>
    </message>
</context>
<context>
    <name>LeftTopNameWidget</name>
    <message>
        <source>channel</source>
        <translation>通道</translation>
    </message>
</context>
<context>
    <name>LeftWindowWidget</name>
    <message>
        <source>channel not exists!</source>
        <translation>通道不存在！</translation>
    </message>
    <message>
        <source>window</source>
        <translation>窗口</translation>
    </message>
</context>
<context>
    <name>LocalInfoWidget</name>
    <message>
        <source>No find any local file!!!</source>
        <translation>未找到任何本地文件！！！</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Select a record,please!</source>
        <translation>请选择一条录像！</translation>
    </message>
    <message>
        <source>File is not exists!</source>
        <translation>文件不存在!</translation>
    </message>
</context>
<context>
    <name>LocalTableWidget</name>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Size(KB)</source>
        <translation>大小(KB)</translation>
    </message>
</context>
<context>
    <name>LocalVideoWidget</name>
    <message>
        <source>Time:</source>
        <translation>时间：</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>Select channel,please!</source>
        <translation>请选择通道！</translation>
    </message>
    <message>
        <source>Time is not a valid time!</source>
        <translation>时间无效！</translation>
    </message>
    <message>
        <source>End time must be greater than start time!</source>
        <translation>结束时间必须大于开始时间！</translation>
    </message>
</context>
<context>
    <name>OperatorToolwidget</name>
    <message>
        <source>prev day</source>
        <translation>前一天</translation>
    </message>
    <message>
        <source>next day</source>
        <translation>后一天</translation>
    </message>
    <message>
        <source>ZoomIn</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>ZoomOut</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>ShiftLeft</source>
        <translation>左移</translation>
    </message>
    <message>
        <source>ShiftRight</source>
        <translation>右移</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>标记</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>you have not the download right!</source>
        <translation>您没有下载权限！</translation>
    </message>
    <message>
        <source>CutOk</source>
        <translation>剪切完成</translation>
    </message>
</context>
<context>
    <name>RealCtrlBar</name>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Pause Play</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Play Video</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Fast Forward</source>
        <translation>单帧</translation>
    </message>
    <message>
        <source>synch play</source>
        <translation>同步回放</translation>
    </message>
    <message>
        <source>Decelerate</source>
        <translation>减速</translation>
    </message>
    <message>
        <source>Accelerate</source>
        <translation>加速</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>全部停止</translation>
    </message>
</context>
<context>
    <name>PlaybackWidget</name>
    <message>
        <source>Not playing yet...</source>
        <translation>尚未播放...</translation>
    </message>
    <message>
        <source>The stream has been interrupted</source>
        <translation>码流已中断</translation>
    </message>
    <message>
        <source>No channels found!</source>
        <translation>未找到通道！</translation>
    </message>
    <message>
        <source>Device is offline already...</source>
        <translation>设备已离线...</translation>
    </message>
    <message>
        <source>Choose the file to display,please!</source>
        <translation>请选择要显示的文件！</translation>
    </message>
    <message>
        <source>File is not exists!</source>
        <translation>文件不存在！</translation>
    </message>
    <message>
        <source>No records exist!</source>
        <translation>没有录像！</translation>
    </message>
    <message>
        <source>No synch target exists!</source>
        <translation>没有同步目标！</translation>
    </message>
    <message>
        <source>Device record</source>
        <translation>设备录像</translation>
    </message>
    <message>
        <source>Local record</source>
        <translation>本地录像</translation>
    </message>
</context>
<context>
    <name>QueryRecordWidget</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>回放</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
</context>
</TS>
