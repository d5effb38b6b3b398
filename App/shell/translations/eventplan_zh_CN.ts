<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CopyDeviceWidget</name>
        <message>
            <source>channel</source>
            <translation>通道</translation>
        </message>
        <message>
            <source>alarm</source>
            <translation>报警</translation>
        </message>
        <message>
            <source>Copy To Device</source>
            <translation>复制到设备</translation>
        </message>
        <message>
            <source>Current Channel: </source>
            <translation>当前通道：</translation>
        </message>
        <message>
            <source>Current Event: </source>
            <translation>当前事件：</translation>
        </message>
        <message>
            <source>Copy To Device: </source>
            <translation>复制到设备：</translation>
        </message>
        <message>
            <source>Device</source>
            <translation>设备</translation>
        </message>
        <message>
            <source>Selected</source>
            <translation>已选</translation>
        </message>
        <message>
            <source>Shift In</source>
            <translation>移入</translation>
        </message>
        <message>
            <source>Shift Out</source>
            <translation>移出</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>After copying, event subscription will be automatically enabled</source>
            <translation>复制后将自动开启事件订阅</translation>
        </message>
        <message>
            <source>Please Select a alarm first!</source>
            <translation>请先选择报警！</translation>
        </message>
        <message>
            <source>Are you sure to cancel without save?</source>
            <translation>确定不保存并取消吗？</translation>
        </message>
    </context>
    <context>
        <name>CopyPlanWidget</name>
        <message>
            <source>Copy To Plan</source>
            <translation>复制到预案</translation>
        </message>
        <message>
            <source>Current Channel: </source>
            <translation>当前通道：</translation>
        </message>
        <message>
            <source>Current Event: </source>
            <translation>当前事件：</translation>
        </message>
        <message>
            <source>Copy To Event: </source>
            <translation>复制到事件：</translation>
        </message>
        <message>
            <source>After copying, event subscription will be automatically enabled</source>
            <translation>复制后将自动开启事件订阅</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>Please Select a alarm first!</source>
            <translation>请先选择报警！</translation>
        </message>
    </context>
    <context>
        <name>DisarmSetBarBack</name>
        <message>
            <source>It has reached the threshold!</source>
            <translation>已达到上限！</translation>
        </message>
    </context>
    <context>
        <name>DisarmSetWidget</name>
        <message>
            <source>Mon.</source>
            <translation>周一</translation>
        </message>
        <message>
            <source>Tues.</source>
            <translation>周二</translation>
        </message>
        <message>
            <source>Wed.</source>
            <translation>周三</translation>
        </message>
        <message>
            <source>Thur.</source>
            <translation>周四</translation>
        </message>
        <message>
            <source>Fri.</source>
            <translation>周五</translation>
        </message>
        <message>
            <source>Sat.</source>
            <translation>周六</translation>
        </message>
        <message>
            <source>Sun.</source>
            <translation>周日</translation>
        </message>
    </context>
    <context>
        <name>EventConfigWidget</name>
        <message>
            <source>Notification</source>
            <translation>通知</translation>
        </message>
        <message>
            <source>Link Video</source>
            <translation>联动视频</translation>
        </message>
        <message>
            <source>Level and Time</source>
            <translation>级别和时间</translation>
        </message>
        <message>
            <source>Subcription</source>
            <translation>订阅</translation>
        </message>
        <message>
            <source>Please select a alarm type first</source>
            <translation>请先选择报警类型</translation>
        </message>
        <message>
            <source>3.Event Config</source>
            <translation>3.事件配置</translation>
        </message>
    </context>
    <context>
        <name>EventPlanWidget</name>
        <message>
            <source>Event Plan</source>
            <translation>事件预案</translation>
        </message>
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
            <translation>还原</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>保存</translation>
        </message>
        <message>
            <source>Copy To Device</source>
            <translation>复制到设备</translation>
        </message>
        <message>
            <source>Copy To Plan</source>
            <translation>复制到预案</translation>
        </message>
        <message>
            <source>Explain: </source>
            <translation>说明：</translation>
        </message>
        <message>
            <source>Indicates that the event is subscribed</source>
            <translation>表示该事件已订阅</translation>
        </message>
        <message>
            <source>Indicates that it is enabled</source>
            <translation>表示已开启</translation>
        </message>
        <message>
            <source>Indicates that it is disabled</source>
            <translation>表示已关闭</translation>
        </message>
        <message>
            <source>Please select a Channel first!</source>
            <translation>请先选择通道！</translation>
        </message>
        <message>
            <source>Please select a alarm first!</source>
            <translation>请先选择报警！</translation>
        </message>
        <message>
            <source>Can't copy the main alarm type</source>
            <translation>不能复制报警大类</translation>
        </message>
        <message>
            <source>Copy Successful!</source>
            <translation>复制成功！</translation>
        </message>
        <message>
            <source>Saving alarm data: %1 / %2 channels</source>
            <translation>正在保存报警数据：%1 / %2 个通道</translation>
        </message>
        <message>
            <source>Save alarm data failed for: %1</source>
            <translation>以下通道的报警数据保存失败：%1</translation>
        </message>
        <message>
            <source>Save alarm data successful!</source>
            <translation>保存报警数据成功！</translation>
        </message>
        <message>
            <source>Restore</source>
            <translation>还原</translation>
        </message>
    </context>
    <context>
        <name>LevelAndTimeWidget</name>
        <message>
            <source>Event Level: </source>
            <translation>事件级别：</translation>
        </message>
        <message>
            <source>Deployment Time: </source>
            <translation>布防时间：</translation>
        </message>
        <message>
            <source>Notification</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>一般</translation>
        </message>
        <message>
            <source>Important</source>
            <translation>重要</translation>
        </message>
        <message>
            <source>Alarm</source>
            <translation>警报</translation>
        </message>
    </context>
    <context>
        <name>LinkVideoTable</name>
        <message>
            <source>Link Channel</source>
            <translation>联动通道</translation>
        </message>
        <message>
            <source>Live</source>
            <translation>预览</translation>
        </message>
        <message>
            <source>Record</source>
            <translation>录像</translation>
        </message>
        <message>
            <source>Duration</source>
            <translation>时长</translation>
        </message>
        <message>
            <source>Operation</source>
            <translation>操作</translation>
        </message>
        <message>
            <source>channel</source>
            <translation>通道</translation>
        </message>
        <message>
            <source>Enable Live</source>
            <translation>开启预览</translation>
        </message>
        <message>
            <source>Enable Record</source>
            <translation>开启录像</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>删除</translation>
        </message>
        <message>
            <source>There is no channel to delete!</source>
            <translation>没有可删除的通道！</translation>
        </message>
        <message>
            <source>Please check a channel first!</source>
            <translation>请先勾选通道！</translation>
        </message>
        <message>
            <source>Sure to delete?</source>
            <translation>确定删除吗？</translation>
        </message>
    </context>
    <context>
        <name>LinkVideoWidget</name>
        <message>
            <source>Add Link</source>
            <translation>添加联动</translation>
        </message>
        <message>
            <source>Delete Link</source>
            <translation>删除联动</translation>
        </message>
        <message>
            <source>Search</source>
            <translation>搜索</translation>
        </message>
        <message>
            <source>Number: </source>
            <translation>数量：</translation>
        </message>
        <message>
            <source>Please add a link channel first</source>
            <translation>请先添加联动通道</translation>
        </message>
        <message>
            <source>The key can't be NULL!</source>
            <translation>关键字不能为空！</translation>
        </message>
    </context>
    <context>
        <name>MainWindow</name>
        <message>
            <source>Make sure to close without save alarm data?</source>
            <translation>确定不保存报警数据并关闭吗？</translation>
        </message>
    </context>
    <context>
        <name>NotificationWidget</name>
        <message>
            <source>Alarm Sound</source>
            <translation>报警声音</translation>
        </message>
        <message>
            <source>Map Flickering</source>
            <translation>地图闪烁</translation>
        </message>
        <message>
            <source>Send Mail</source>
            <translation>发送邮件</translation>
        </message>
        <message>
            <source>Alarm Popup</source>
            <translation>报警弹窗</translation>
        </message>
        <message>
            <source>When the alarm is triggered, the local client computer sounds an alarm;
(Local computer needs to be connected to a sound playback device)</source>
            <translation>报警触发时，本地客户端电脑发出报警声；
（本地电脑需连接声音播放设备）</translation>
        </message>
        <message>
            <source>When the alarm is triggered, if the channel has a point on the map,
then the point icon of the channel needs to be flashing;</source>
            <translation>报警触发时，若该通道在地图上有点位，
则该通道的点位图标闪烁；</translation>
        </message>
        <message>
            <source>When the Alarm is triggered, a message is sent to the email address
configured by the client, sending a playback prompt with the Alarm Sound;</source>
            <translation>报警触发时，向客户端配置的邮箱地址发送邮件，
附带报警回放提示；</translation>
        </message>
        <message>
            <source>When the alarm is triggered, the client automatically pops up the alarm
details window;</source>
            <translation>报警触发时，客户端自动弹出
报警详情窗口；</translation>
        </message>
        <message>
            <source>Please set up the e-mail settings first!</source>
            <translation>请先设置邮件参数！</translation>
        </message>
    </context>
    <context>
        <name>SelectChannelWidget</name>
        <message>
            <source>1.Select Channel</source>
            <translation>1.选择通道</translation>
        </message>
    </context>
    <context>
        <name>SelectLinkChannelWidget</name>
        <message>
            <source>Select Link Channel</source>
            <translation>选择联动通道</translation>
        </message>
        <message>
            <source>Device</source>
            <translation>设备</translation>
        </message>
        <message>
            <source>Selected</source>
            <translation>已选</translation>
        </message>
        <message>
            <source>Shift In</source>
            <translation>移入</translation>
        </message>
        <message>
            <source>Shift Out</source>
            <translation>移出</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>Please Select a channel first!</source>
            <translation>请先选择通道！</translation>
        </message>
        <message>
            <source>Are you sure to cancel without save?</source>
            <translation>确定不保存并取消吗？</translation>
        </message>
    </context>
    <context>
        <name>SelectPlanWidget</name>
        <message>
            <source>Subscribed</source>
            <translation>已订阅</translation>
        </message>
        <message>
            <source>2.Select Event</source>
            <translation>2.选择事件</translation>
        </message>
    </context>
    <context>
        <name>SelectTimeWidget</name>
        <message>
            <source>note:must be 15</source>
            <translation>注：须为15分钟的整数倍</translation>
        </message>
        <message>
            <source>all day:</source>
            <translation>全天：</translation>
        </message>
        <message>
            <source>Period </source>
            <translation>时段 </translation>
        </message>
        <message>
            <source>all week</source>
            <translation>全周</translation>
        </message>
        <message>
            <source>Mon</source>
            <translation>周一</translation>
        </message>
        <message>
            <source>Tues</source>
            <translation>周二</translation>
        </message>
        <message>
            <source>Wed</source>
            <translation>周三</translation>
        </message>
        <message>
            <source>Thur</source>
            <translation>周四</translation>
        </message>
        <message>
            <source>Fri</source>
            <translation>周五</translation>
        </message>
        <message>
            <source>Sat</source>
            <translation>周六</translation>
        </message>
        <message>
            <source>Sun</source>
            <translation>周日</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>,Begin time must less than end time!</source>
            <translation>，开始时间必须小于结束时间！</translation>
        </message>
    </context>
    <context>
        <name>SpinBox</name>
        <message>
            <source>Time(S)</source>
            <translation>时间(秒)</translation>
        </message>
        <message>
            <source>Min</source>
            <translation>分钟</translation>
        </message>
    </context>
</TS>
